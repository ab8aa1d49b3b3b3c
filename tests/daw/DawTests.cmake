# Debian's Ardour driving the built bundle (tests/daw/), registered when its
# headless Lua session tool and its VST3 scanner are installed; the test
# command installs them (scripts/setup-daw.sh). Not in a sanitizer tree: its
# bundle needs the sanitizer's runtime loaded first, which Ardour does not.
find_program(ONDREL_ARDOUR_LUA NAMES ardour7-lua)
find_program(ONDREL_ARDOUR_VST3_SCANNER NAMES ardour-vst3-scanner PATHS /usr/lib/ardour7 NO_DEFAULT_PATH)
if(ONDREL_ARDOUR_LUA AND ONDREL_ARDOUR_VST3_SCANNER AND ONDREL_SANITIZER STREQUAL "")
    add_executable(ondrel_daw_tests
        ${CMAKE_CURRENT_LIST_DIR}/../TestMain.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ArdourSessionTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MarkedProcess.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SessionFile.cpp)
    target_include_directories(ondrel_daw_tests PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(ondrel_daw_tests PRIVATE ondrel_juce_host ondrel_effect_table ondrel_warnings GTest::gtest)
    target_compile_definitions(ondrel_daw_tests PRIVATE
        ONDREL_VST3_BUNDLE="${ONDREL_VST3_BUNDLE}"
        ONDREL_PRODUCT_NAME="${ONDREL_PRODUCT_NAME}"
        ONDREL_ARDOUR_LUA="${ONDREL_ARDOUR_LUA}"
        ONDREL_ARDOUR_VST3_SCANNER="${ONDREL_ARDOUR_VST3_SCANNER}"
        ONDREL_DAW_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/ardour-session.lua"
        ONDREL_DAW_WORK_DIR="${CMAKE_CURRENT_BINARY_DIR}/daw")
    add_dependencies(ondrel_daw_tests Ondrel_VST3)
    # One entry for the whole binary, so Ardour runs once. Each of Ardour's
    # steps has its own limit (ONDREL_DAW_STEP_SECONDS, 60 by default); this
    # one only catches the driver itself.
    add_test(NAME ArdourSession COMMAND ondrel_daw_tests)
    set_tests_properties(ArdourSession PROPERTIES TIMEOUT 600 LABELS daw)
endif()
