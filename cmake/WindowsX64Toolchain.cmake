# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (the posix threads flavour, which
# std::thread and std::mutex need). Used by scripts/build-windows.sh:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/WindowsX64Toolchain.cmake -DTAMBRELO_WINDOWS_DEPS=<prefix>
# where <prefix> holds the static libpng and libjpeg that the script builds.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_tambrelo_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_tambrelo_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_tambrelo_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_tambrelo_triple}-windres)
set(CMAKE_AR ${_tambrelo_triple}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_tambrelo_triple}-gcc-ranlib-posix CACHE FILEPATH "")

# Try-compiles (JUCE's architecture probe) see the same settings.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TAMBRELO_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${_tambrelo_triple} ${TAMBRELO_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's JUCE lives under the host's library folder, which a cross build does not search;
# its CMake helpers and host tool (juceaide) serve any target.
set(JUCE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "")

# The module and the programs carry their C++ runtime, libgcc and winpthread, so they need no
# DLL beside them on a bare Windows.
set(ZLIB_USE_STATIC_LIBS ON)
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
endforeach()

# Test programs run under Wine, in a prefix of the build folder's own (scripts/build-windows.sh
# boots it), quietly, and without offering to install Wine's .NET and HTML engines. Wine turns
# Windows file names into Unix bytes by the locale, which holds only ASCII where none is set:
# the programs get the UTF-8 locale that Debian always has, whatever the caller's.
set(CMAKE_CROSSCOMPILING_EMULATOR env LC_ALL=C.UTF-8 WINEPREFIX=${CMAKE_BINARY_DIR}/wine
    WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= /usr/lib/wine/wine64)
