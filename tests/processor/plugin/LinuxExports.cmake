cmake_minimum_required(VERSION 3.22)
# Reads a Linux module's dynamic symbol table with nm and fails when the symbols it defines there
# are not exactly the expected entry points:
#   cmake -DNM=... -DBINARY=... -DEXPORTS=a,b,c -P LinuxExports.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ExpectExports.cmake)

execute_process(COMMAND ${NM} -D --defined-only --format=posix ${BINARY}
                OUTPUT_VARIABLE table RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "nm could not read ${BINARY}")
endif()

# One "name type value size" line per symbol.
string(REGEX MATCHALL "[^\n]+" lines "${table}")
set(exports)
foreach(line IN LISTS lines)
    string(REGEX REPLACE " .*" "" name "${line}")
    list(APPEND exports ${name})
endforeach()
expect_exports(${BINARY} "${exports}" ${EXPORTS})
