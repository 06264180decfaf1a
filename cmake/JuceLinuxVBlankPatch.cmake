# The framework's Linux window wakes the message thread at the display's rate (about 100 times a
# second) to look for something to paint, even when there is nothing; in a plug-in every wake-up
# goes through the host's run loop. patches/juce_linux_vblank_rest.patch lets that timer rest
# until the next repaint. juce_gui_basics is compiled from a copy of its one source file, placed
# beside the patched windowing file it includes; everything else it includes is still found in
# the framework's own folder.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    get_target_property(_juce_gui_source juce::juce_gui_basics INTERFACE_SOURCES)
    get_target_property(_juce_gui_target juce::juce_gui_basics ALIASED_TARGET)
    get_filename_component(_juce_gui_dir "${_juce_gui_source}" DIRECTORY)
    set(_juce_patch "${CMAKE_CURRENT_LIST_DIR}/patches/juce_linux_vblank_rest.patch")
    set(_juce_patched "${CMAKE_BINARY_DIR}/juce-patched/juce_gui_basics")

    execute_process(
        COMMAND patch --quiet --force -o "${CMAKE_BINARY_DIR}/juce_linux_Windowing.cpp"
                "${_juce_gui_dir}/native/juce_linux_Windowing.cpp" "${_juce_patch}"
        RESULT_VARIABLE _juce_patch_result)
    if(NOT _juce_patch_result EQUAL 0)
        message(FATAL_ERROR "${_juce_patch} does not apply to ${_juce_gui_dir}")
    endif()
    # Copied only when they differ, so that configuring again compiles nothing again.
    configure_file("${CMAKE_BINARY_DIR}/juce_linux_Windowing.cpp"
                   "${_juce_patched}/native/juce_linux_Windowing.cpp" COPYONLY)
    configure_file("${_juce_gui_source}" "${_juce_patched}/juce_gui_basics.cpp" COPYONLY)
    file(REMOVE "${CMAKE_BINARY_DIR}/juce_linux_Windowing.cpp")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_juce_patch}")

    set_property(TARGET ${_juce_gui_target} PROPERTY
        INTERFACE_SOURCES "${_juce_patched}/juce_gui_basics.cpp")
    set_source_files_properties("${_juce_patched}/juce_gui_basics.cpp" PROPERTIES
        COMPILE_OPTIONS "-iquote;${_juce_gui_dir}")
endif()
