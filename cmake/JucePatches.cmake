# Fixes to the framework's own sources, kept as patches in cmake/patches/ (made with
# `diff -u a/<module>/<file> b/<module>/<file>` from the module folder's parent). A patched
# module is mirrored in the build folder: every file a link to the system's, except the files
# its patches change, which are copies with the patches applied (GNU patch). The given
# framework targets then compile the mirror's source files instead of the system's, so their
# relative includes reach the patched files, while a header reached both through the mirror and
# through <module/...> is one file to the compiler. Every module target finds the modules in the
# mirror first (a module not mirrored in the system's folder after it), so a patched header
# reached through <module/...> is the patched copy in every target. The machine's files stay as
# they are.
#
#   tambrelo_patch_juce_module(<module> TARGETS <framework targets> PATCHES <patch files>)
#
# Call it before anything reads the targets' sources or include folders (the layers of
# JuceLayers.cmake do).

find_program(TAMBRELO_PATCH_PROGRAM patch REQUIRED)
set(TAMBRELO_JUCE_MIRROR "${CMAKE_BINARY_DIR}/juce-patched")

function(tambrelo_patch_juce_module module)
    cmake_parse_arguments(ARG "" "" "TARGETS;PATCHES" ${ARGN})
    get_target_property(modules_dir ${module} INTERFACE_JUCE_MODULE_PATH)
    set(original "${modules_dir}/${module}")
    set(copies "${TAMBRELO_JUCE_MIRROR}")
    set(copy "${copies}/${module}")

    # The copy is made again when a patch or the framework changes.
    set(key "${JUCE_VERSION} ${original} mirrored")
    foreach(patch IN LISTS ARG_PATCHES)
        file(SHA256 "${patch}" hash)
        string(APPEND key " ${hash}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}")
    endforeach()
    set(stamp "${copies}/${module}.stamp")
    set(made "")
    if(EXISTS "${stamp}" AND EXISTS "${copy}")
        file(READ "${stamp}" made)
    endif()
    if(NOT made STREQUAL key)
        file(REMOVE_RECURSE "${copy}")
        file(REMOVE "${stamp}")
        file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${original}" "${original}/*")
        foreach(file IN LISTS files)
            get_filename_component(folder "${copy}/${file}" DIRECTORY)
            file(MAKE_DIRECTORY "${folder}")
            file(CREATE_LINK "${original}/${file}" "${copy}/${file}" SYMBOLIC)
        endforeach()
        foreach(patch IN LISTS ARG_PATCHES)
            # The files it changes become copies first: patch must never write through a link.
            # A file an earlier patch changed is a copy already, and keeps that change.
            file(STRINGS "${patch}" changed REGEX "^\\+\\+\\+ ")
            foreach(line IN LISTS changed)
                string(REGEX REPLACE "^\\+\\+\\+ [^/]*/([^\t\r]*).*$" "\\1" file "${line}")
                if(IS_SYMLINK "${copies}/${file}")
                    file(REMOVE "${copies}/${file}")
                    file(COPY_FILE "${modules_dir}/${file}" "${copies}/${file}")
                endif()
            endforeach()
            execute_process(
                COMMAND "${TAMBRELO_PATCH_PROGRAM}" --batch --forward --no-backup-if-mismatch
                        -p1 -i "${patch}"
                WORKING_DIRECTORY "${copies}"
                RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
            if(failed)
                message(FATAL_ERROR "${patch} does not apply to ${original}:\n${output}")
            endif()
        endforeach()
        file(WRITE "${stamp}" "${key}")
    endif()

    foreach(target IN LISTS ARG_TARGETS)
        get_target_property(sources ${target} INTERFACE_SOURCES)
        string(REPLACE "${original}/" "${copy}/" sources "${sources}")
        set_target_properties(${target} PROPERTIES INTERFACE_SOURCES "${sources}")
    endforeach()

    # A module that is not mirrored is found after the mirror, in the system's folder.
    get_property(module_targets GLOBAL PROPERTY _juce_module_names)
    foreach(target IN LISTS module_targets)
        get_target_property(folders ${target} INTERFACE_INCLUDE_DIRECTORIES)
        if(NOT copies IN_LIST folders)
            # Kept as one string: the list may hold generator expressions with ';' inside.
            set_target_properties(${target} PROPERTIES
                INTERFACE_INCLUDE_DIRECTORIES "${copies};${folders}")
        endif()
    endforeach()
endfunction()

# Text taken as UTF-8 (arguments, the environment, file names, data) is measured by its decoded
# characters but copied byte for byte, so bytes that are not UTF-8 write past the new string's
# buffer; an overlong null ends it early. Ill-formed sequences become U+FFFD, on every platform.
# The arrays (Array, OwnedArray, ...) went on with a null block when their storage could not be
# had, and a failed realloc lost the block it had: now the allocation throws std::bad_alloc and
# leaves the array as it was. Templates in headers: every translation unit must see the change.
tambrelo_patch_juce_module(juce_core
    TARGETS juce_core
    PATCHES "${CMAKE_CURRENT_LIST_DIR}/patches/juce_core-utf8-conversion.patch"
            "${CMAKE_CURRENT_LIST_DIR}/patches/juce_core-array-storage-failure.patch")

# The VST3 wrapper's buffer mapping copies each input bus's channel mapping, a std::vector
# inside, on every block: an allocation and a release per bus on the audio thread. No target
# compiles this module's mirror; the wrapper below finds the patched header there first.
tambrelo_patch_juce_module(juce_audio_processors
    PATCHES "${CMAKE_CURRENT_LIST_DIR}/patches/juce_VST3Common-input-mapping.patch")

# The VST3 wrapper trusts the private-data section at the end of a state block: its size (it
# reads outside the block) and the tree inside it (unbounded nesting and counts). On the audio
# thread it takes the buffer mapping above from the patched header, and it marks the thread that
# hands a host's parameter change on with a thread_local, whose first use on a thread allocates.
tambrelo_patch_juce_module(juce_audio_plugin_client
    TARGETS juce_audio_plugin_client_VST3
    PATCHES "${CMAKE_CURRENT_LIST_DIR}/patches/juce_VST3_Wrapper-private-data.patch"
            "${CMAKE_CURRENT_LIST_DIR}/patches/juce_VST3_Wrapper-audio-thread-heap.patch")

# The Linux window wakes the message thread at the display's rate (about 100 times a second) to
# look for something to paint, even when there is nothing; in a plug-in every wake goes through
# the host's run loop. Its vblank timer rests until the next repaint.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    tambrelo_patch_juce_module(juce_gui_basics
        TARGETS juce_gui_basics
        PATCHES "${CMAKE_CURRENT_LIST_DIR}/patches/juce_linux_vblank_rest.patch")
endif()
