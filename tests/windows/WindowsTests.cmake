# The tests of a Windows tree (cross-built with MinGW-w64), included by
# tests/CMakeLists.txt. The test programs run under Wine in the tree's own
# prefix (tests/windows/wine.sh), and ctest runs inside an X session for
# Wine's windows (tests/windows/with-wine-display.sh, as scripts/test-windows.sh
# does). Built and run here:
# - the host-level suites of tests/host, against the Windows bundle;
# - checks of the Windows module and host tool read with the MinGW binutils:
#   the DLLs they import, the module's exports and its version resource;
# - the Linux build's ondrel_linux_windows_tests (ONDREL_LINUX_TREE), which
#   compares renders, states and the editor's picture of both builds.
set(ONDREL_LINUX_TREE "" CACHE PATH "The Linux build tree to compare the Windows build with")

set(wine_runner bash "${CMAKE_CURRENT_SOURCE_DIR}/windows/wine.sh" "${CMAKE_BINARY_DIR}")

# wine.sh starts every program through this one, which ends with the
# program's Windows exit code (see WineRun.cpp). wine.sh finds it here.
add_executable(ondrel_wine_run windows/WineRun.cpp)
target_link_libraries(ondrel_wine_run PRIVATE ondrel_warnings)
set_target_properties(ondrel_wine_run PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")

if(TARGET Ondrel_VST3)
    file(GLOB_RECURSE host_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/host/*.cpp)
    # The locking host (and the state streams handed over through it) loads
    # the module as a Linux host does (dlopen,
    # ModuleEntry) and waits for the plug-in's own message thread, which a
    # Windows plug-in does not have.
    list(FILTER host_test_sources EXCLUDE REGEX "/(LockingHostTests|StateStreamTests)\\.cpp$")
    add_executable(ondrel_host_tests TestMain.cpp ${host_test_sources})
    target_include_directories(ondrel_host_tests PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(ondrel_host_tests PRIVATE ondrel_host_support ondrel_warnings GTest::gtest)
    target_compile_definitions(ondrel_host_tests PRIVATE ONDREL_VST3_BUNDLE="${ONDREL_VST3_BUNDLE}")
    set_target_properties(ondrel_host_tests PROPERTIES CROSSCOMPILING_EMULATOR "${wine_runner}")
    add_dependencies(ondrel_host_tests Ondrel_VST3)
    # Wine's watchdog (wine.sh) reports a program that does not end before ctest
    # would kill it; a busy machine may take minutes over the longest cases.
    gtest_discover_tests(ondrel_host_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
        PROPERTIES TIMEOUT 360 ENVIRONMENT ONDREL_WINE_SECONDS=330 LABELS windows)

    find_program(ONDREL_MINGW_OBJDUMP ${ONDREL_MINGW_TRIPLE}-objdump REQUIRED)
    set(module "${ONDREL_VST3_BUNDLE}/Contents/x86_64-win/${ONDREL_PRODUCT_NAME}.vst3")
    set(check ${CMAKE_COMMAND} -DOBJDUMP=${ONDREL_MINGW_OBJDUMP} -DWINDRES=${CMAKE_RC_COMPILER})
    set(script ${CMAKE_CURRENT_SOURCE_DIR}/windows/CheckWindowsBinary.cmake)
    add_test(NAME WindowsModule.ImportsOnlyWindowsOwnDlls COMMAND ${check} -DCHECK=imports "-DBINARY=${module}" -P ${script})
    add_test(NAME WindowsModule.ExportsOnlyTheVst3EntryPoints
        COMMAND ${check} -DCHECK=exports "-DBINARY=${module}" -P ${script})
    add_test(NAME WindowsModule.HasTheVersionResource
        COMMAND ${check} -DCHECK=version "-DBINARY=${module}" "-DCOMPANY=${ONDREL_COMPANY_NAME}"
            "-DPRODUCT=${ONDREL_PRODUCT_NAME}" -DVERSION=${ONDREL_VERSION} -P ${script})
    add_test(NAME WindowsHostTool.ImportsOnlyWindowsOwnDlls
        COMMAND ${check} -DCHECK=imports -DBINARY=$<TARGET_FILE:ondrel-host> -P ${script})
    set_tests_properties(WindowsModule.ImportsOnlyWindowsOwnDlls WindowsModule.ExportsOnlyTheVst3EntryPoints
        WindowsModule.HasTheVersionResource WindowsHostTool.ImportsOnlyWindowsOwnDlls PROPERTIES LABELS windows)

    if(ONDREL_LINUX_TREE)
        add_test(NAME LinuxAndWindows COMMAND ${ONDREL_LINUX_TREE}/tests/ondrel_linux_windows_tests)
        set_tests_properties(LinuxAndWindows PROPERTIES
            ENVIRONMENT "ONDREL_WINDOWS_TREE=${CMAKE_BINARY_DIR};ONDREL_WINE_SECONDS=300"
            TIMEOUT 600
            LABELS windows)
    endif()
endif()
