# JUCE's module targets are interface libraries: every target that links one compiles the
# module's sources again. The plug-in, its tools and its tests all link the same modules, so
# each module is compiled once here, into a static "layer", and only the module's headers,
# definitions and system libraries are passed on to whatever links a layer.
#
#   tambrelo_juce_engine  core, audio basics, audio formats      (all the engine needs)
#   tambrelo_juce_ui      events, data structures, graphics, gui, dsp
#   tambrelo_juce_plugin  audio processors, no plug-in hosting   (the plug-in)
#   tambrelo_juce_host    audio processors with VST3 hosting     (tests that load the bundle)

# Everything that goes into the plug-in's module is built with hidden visibility, inline
# functions too: the module exports only its entry points, so a host or another plug-in that
# carries its own copy of the framework cannot bind its calls into this one's (or ours into its).
# These set the default of every target defined after this file: the layers, the engine, the
# processor and editor, and the tests and tools built on them.
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

include(${CMAKE_CURRENT_LIST_DIR}/JucePatches.cmake)

add_library(tambrelo_juce_options INTERFACE)
target_compile_definitions(tambrelo_juce_options INTERFACE
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    # The framework has no DirectWrite on mingw (it would say so and fall back): text goes
    # through GDI there.
    $<$<BOOL:${MINGW}>:JUCE_USE_DIRECTWRITE=0>)

get_property(_tambrelo_juce_module_names GLOBAL PROPERTY _juce_module_names)

# tambrelo_add_juce_layer(<target> MODULES <juce modules...> [LAYERS <layers below>]
#                         [DEFINITIONS <extra public definitions>])
function(tambrelo_add_juce_layer target)
    cmake_parse_arguments(ARG "" "" "MODULES;LAYERS;DEFINITIONS" ${ARGN})
    add_library(${target} STATIC)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(${target} PUBLIC tambrelo_juce_options ${ARG_LAYERS})
    if(ARG_DEFINITIONS)
        target_compile_definitions(${target} PUBLIC ${ARG_DEFINITIONS})
    endif()

    foreach(module IN LISTS ARG_MODULES)
        get_target_property(sources juce::${module} INTERFACE_SOURCES)
        target_sources(${target} PRIVATE ${sources})

        # Copied verbatim: the lists may hold generator expressions with ';' inside.
        foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_FEATURES COMPILE_OPTIONS)
            get_target_property(values juce::${module} INTERFACE_${property})
            if(values)
                set_property(TARGET ${target} APPEND PROPERTY ${property} "${values}")
                set_property(TARGET ${target} APPEND PROPERTY INTERFACE_${property} "${values}")
            endif()
        endforeach()

        # System libraries and header-only helpers pass on; other modules come from a layer.
        get_target_property(links juce::${module} INTERFACE_LINK_LIBRARIES)
        foreach(link IN LISTS links)
            string(REGEX REPLACE "^juce::" "" bare "${link}")
            if(link AND NOT bare IN_LIST _tambrelo_juce_module_names)
                target_link_libraries(${target} PUBLIC ${link})
            endif()
        endforeach()
    endforeach()
endfunction()

tambrelo_add_juce_layer(tambrelo_juce_engine
    MODULES juce_core juce_audio_basics juce_audio_formats)

if(TAMBRELO_BUILD_PLUGIN)
    set(_tambrelo_ui_modules
        juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra juce_dsp)

    tambrelo_add_juce_layer(tambrelo_juce_ui
        MODULES ${_tambrelo_ui_modules}
        LAYERS tambrelo_juce_engine)

    # Debian's JUCE decodes PNG and JPEG with the system libraries, which JUCE otherwise links
    # only into targets made by its own juce_add_* functions.
    if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
        target_link_libraries(tambrelo_juce_ui PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    elseif(WIN32)
        # Static builds of both (scripts/build-windows.sh), found through the toolchain's root.
        find_package(PNG REQUIRED)
        find_package(JPEG REQUIRED)
        target_link_libraries(tambrelo_juce_ui PUBLIC PNG::PNG JPEG::JPEG)
        target_include_directories(tambrelo_juce_ui BEFORE PRIVATE
            ${CMAKE_CURRENT_LIST_DIR}/windows/include)
    endif()

    tambrelo_add_juce_layer(tambrelo_juce_plugin
        MODULES juce_audio_processors
        LAYERS tambrelo_juce_ui
        DEFINITIONS JUCE_PLUGINHOST_VST3=0)

    if(TAMBRELO_BUILD_TESTS)
        tambrelo_add_juce_layer(tambrelo_juce_host
            MODULES juce_audio_processors
            LAYERS tambrelo_juce_ui
            DEFINITIONS JUCE_PLUGINHOST_VST3=1)
    endif()
endif()
