# Run by ctest in a Windows tree: reads a cross-built module or program with
# the MinGW binutils and checks one of
#   CHECK=imports  it imports only DLLs that every 64-bit Windows has (the
#                  MinGW runtime is linked in, not loaded)
#   CHECK=exports  it exports exactly the VST3 entry points of a Windows module
#   CHECK=version  its version resource carries the plug-in's identity
# Usage: cmake -DCHECK=<what> -DBINARY=<file> -DOBJDUMP=<objdump> -DWINDRES=<windres>
#              [-DCOMPANY=.. -DPRODUCT=.. -DVERSION=..] -P CheckWindowsBinary.cmake
cmake_minimum_required(VERSION 3.22)

set(windows_dlls
    advapi32.dll comdlg32.dll dxgi.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll
    shell32.dll shlwapi.dll user32.dll version.dll wininet.dll winmm.dll ws2_32.dll wsock32.dll)

function(read_binary tool arguments out)
    execute_process(COMMAND "${tool}" ${arguments} "${BINARY}"
                    OUTPUT_VARIABLE text ERROR_VARIABLE problem RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${tool} could not read ${BINARY}: ${problem}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

if(CHECK STREQUAL "imports")
    read_binary("${OBJDUMP}" "-p" listing)
    string(REGEX MATCHALL "DLL Name: [^\n]+" lines "${listing}")
    set(imported "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "DLL Name: " "" name "${line}")
        string(STRIP "${name}" name)
        string(TOLOWER "${name}" name)
        list(APPEND imported "${name}")
    endforeach()
    if(NOT imported)
        message(FATAL_ERROR "no imports read from ${BINARY}")
    endif()
    set(foreign "")
    foreach(name IN LISTS imported)
        if(NOT name IN_LIST windows_dlls)
            list(APPEND foreign "${name}")
        endif()
    endforeach()
    if(foreign)
        message(FATAL_ERROR "${BINARY} imports DLLs that Windows lacks: ${foreign}")
    endif()
    message(STATUS "imports: ${imported}")

elseif(CHECK STREQUAL "exports")
    read_binary("${OBJDUMP}" "-p" listing)
    # The export name table: lines "[   n] Name" after "[Ordinal/Name Pointer] Table".
    string(FIND "${listing}" "[Ordinal/Name Pointer] Table" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${BINARY} has no export name table")
    endif()
    string(SUBSTRING "${listing}" ${at} -1 table)
    string(REGEX MATCHALL "\n[ \t]+\\[ *[0-9]+\\] [A-Za-z_][A-Za-z0-9_@]*" lines "${table}")
    set(exported "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE ".*\\] " "" name "${line}")
        list(APPEND exported "${name}")
    endforeach()
    list(SORT exported)
    if(NOT exported STREQUAL "ExitDll;GetPluginFactory;InitDll")
        message(FATAL_ERROR "the module exports: ${exported}")
    endif()
    message(STATUS "exports: ${exported}")

elseif(CHECK STREQUAL "version")
    read_binary("${WINDRES}" "-O;rc;-i" resource)
    set(expected
        "LANGUAGE 9, 1\n\n1 VERSIONINFO"
        " FILEVERSION 1, 0, 0, 0\n PRODUCTVERSION 1, 0, 0, 0\n"
        " FILEOS 0x40004\n FILETYPE 0x2\n"
        "BLOCK \"040904E4\""
        "VALUE \"CompanyName\", \"${COMPANY}\"\n"
        "VALUE \"FileDescription\", \"${PRODUCT}\"\n"
        "VALUE \"FileVersion\", \"${VERSION}\"\n"
        "VALUE \"ProductName\", \"${PRODUCT}\"\n"
        "VALUE \"ProductVersion\", \"${VERSION}\"\n"
        "VALUE \"Translation\", 0x409, 1252\n")
    foreach(piece IN LISTS expected)
        string(FIND "${resource}" "${piece}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "the version resource lacks '${piece}'; it reads:\n${resource}")
        endif()
    endforeach()
    string(REGEX MATCHALL "VALUE \"[A-Za-z]+\"" values "${resource}")
    list(LENGTH values count)
    if(NOT count EQUAL 6)
        message(FATAL_ERROR "the version resource has other values than expected:\n${resource}")
    endif()
    message(STATUS "version resource:\n${resource}")

else()
    message(FATAL_ERROR "unknown CHECK '${CHECK}'")
endif()
