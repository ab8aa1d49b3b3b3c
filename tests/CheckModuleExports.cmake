# Run by ctest: the plug-in module must export its three VST3 entry points and
# no other symbol. Usage: cmake -DMODULE=<path to the .so> -P CheckModuleExports.cmake
find_program(NM nm REQUIRED)
execute_process(COMMAND "${NM}" -D --defined-only --format=posix "${MODULE}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm could not read ${MODULE}")
endif()

string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(exported "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE " .*" "" name "${line}")
    list(APPEND exported "${name}")
endforeach()
list(SORT exported)

if(NOT exported STREQUAL "GetPluginFactory;ModuleEntry;ModuleExit")
    message(FATAL_ERROR "the module exports: ${exported}")
endif()
message(STATUS "exports: ${exported}")
