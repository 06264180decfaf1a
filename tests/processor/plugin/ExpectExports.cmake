# expect_exports(<binary> <names found> <expected names, comma-separated>): fails unless a
# module's export table holds exactly the expected names, naming a few of the others.
function(expect_exports binary found expected)
    string(REPLACE "," ";" expected "${expected}")
    list(LENGTH found count)
    list(SORT found)
    list(SORT expected)
    message(STATUS "exports: ${found}")
    if(NOT found STREQUAL expected)
        list(REMOVE_ITEM found ${expected})
        list(SUBLIST found 0 10 others)
        list(JOIN others ", " others)
        message(SEND_ERROR "${binary} exports ${count} names, not just \"${expected}\"; "
                           "among the others: ${others}")
    endif()
endfunction()
