# Compiles the JUCE modules the project uses into one static library, so that
# every target of a configuration shares a single copy of JUCE. Linking the
# library gives a target JUCE's headers and the configuration's definitions,
# without compiling the module sources again.
function(ondrel_add_juce_library name)
    cmake_parse_arguments(ARG "" "HOSTING" "" ${ARGN})

    add_library(${name} STATIC)
    target_link_libraries(${name}
        PRIVATE
            juce::juce_core
            juce::juce_events
            juce::juce_data_structures
            juce::juce_graphics
            juce::juce_gui_basics
            juce::juce_gui_extra
            juce::juce_audio_basics
            juce::juce_audio_formats
            juce::juce_audio_processors
            juce::juce_recommended_config_flags
        PUBLIC
            PNG::PNG
            JPEG::JPEG
            ZLIB::ZLIB
            Threads::Threads
            ${CMAKE_DL_LIBS})

    if(ARG_HOSTING)
        set(hosting 1)
    else()
        set(hosting 0)
    endif()

    target_compile_definitions(${name}
        PUBLIC
            JUCE_DISPLAY_SPLASH_SCREEN=0
            JUCE_REPORT_APP_USAGE=0
            JUCE_WEB_BROWSER=0
            JUCE_USE_CURL=0
            JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
            JUCE_USE_FLAC=0
            JUCE_USE_OGGVORBIS=0
            JUCE_USE_MP3AUDIOFORMAT=0
            JUCE_USE_LAME_AUDIO_FORMAT=0
            JUCE_USE_WINDOWS_MEDIA_FORMAT=0
            JUCE_VST3_CAN_REPLACE_VST2=0
            JUCE_PLUGINHOST_VST3=${hosting}
            JUCE_PLUGINHOST_VST=0
            JUCE_PLUGINHOST_LADSPA=0
            JUCE_PLUGINHOST_LV2=0
            JUCE_PLUGINHOST_AU=0
            JUCE_STRICT_REFCOUNTEDPOINTER=1
        INTERFACE
            $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)

    target_include_directories(${name}
        INTERFACE
            $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)

    # MinGW: libjpeg's `boolean` inside JUCE's JPEG namespace (cmake/mingw/jpeglib.h).
    if(MINGW)
        target_include_directories(${name} BEFORE PRIVATE "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/mingw")
    endif()

    # Under UndefinedBehaviorSanitizer, JUCE's own faults that we cannot mend
    # and that do no harm are left out by name (cmake/UbsanIgnore.txt).
    if(ONDREL_SANITIZER STREQUAL "address" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_compile_options(${name} PRIVATE "-fsanitize-ignorelist=${CMAKE_CURRENT_FUNCTION_LIST_DIR}/UbsanIgnore.txt")
    endif()

    set_target_properties(${name} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()
