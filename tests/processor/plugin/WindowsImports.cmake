cmake_minimum_required(VERSION 3.22)
# Reads a Windows binary's export and import tables with objdump and fails when it imports a DLL
# that a bare Windows 10/11 x64 does not ship, or (with EXPORTS) when its exports differ:
#   cmake -DOBJDUMP=... -DBINARY=... [-DEXPORTS=a,b,c] -P WindowsImports.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ExpectExports.cmake)

set(system_dlls
    advapi32 comdlg32 dxgi gdi32 imm32 kernel32 msvcrt ole32 oleaut32 rpcrt4 shell32 shlwapi
    user32 version wininet winmm ws2_32 wsock32)

execute_process(COMMAND ${OBJDUMP} -p ${BINARY} OUTPUT_VARIABLE table RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "objdump could not read ${BINARY}")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" import_lines "${table}")
set(imports)
foreach(line IN LISTS import_lines)
    string(REGEX REPLACE "DLL Name: ([^\n]+)\\.[dD][lL][lL]" "\\1" dll "${line}")
    string(TOLOWER "${dll}" dll)
    list(APPEND imports ${dll})
endforeach()
message(STATUS "imports: ${imports}")
if(NOT imports)
    message(FATAL_ERROR "no import table found in ${BINARY}")
endif()
foreach(dll IN LISTS imports)
    if(NOT dll IN_LIST system_dlls AND NOT dll MATCHES "^api-ms-win-")
        message(SEND_ERROR "${BINARY} imports ${dll}.dll, which Windows does not ship")
    endif()
endforeach()

if(DEFINED EXPORTS)
    # The name table lists "[   n] Name" under "[Ordinal/Name Pointer] Table".
    string(REGEX REPLACE ".*\\[Ordinal/Name Pointer\\] Table" "" names "${table}")
    string(FIND "${names}" "\n\n" end)
    string(SUBSTRING "${names}" 0 ${end} names)
    string(REGEX MATCHALL "\\[ *[0-9]+\\] [A-Za-z_][A-Za-z0-9_@]*" export_lines "${names}")
    set(exports)
    foreach(line IN LISTS export_lines)
        string(REGEX REPLACE "\\[ *[0-9]+\\] " "" name "${line}")
        list(APPEND exports ${name})
    endforeach()
    expect_exports(${BINARY} "${exports}" ${EXPORTS})
endif()
