# JUCE's module headers, and GoogleTest's in a test, precompiled once per
# target of a clang tree: clang spent about half of each of our files'
# compile time parsing them, and loads a precompiled header lazily. Each
# target gets its own, made with its own flags and definitions, so no target
# sees a header another one was built with. GCC (the Windows tree's MinGW) is
# left out: its precompiled JUCE is some 280 MB, which each compile reads
# whole, and in a parallel build that made every file slower than parsing the
# headers did. ONDREL_PRECOMPILE_HEADERS=OFF turns it off, to check that every
# source still includes what it uses.
option(ONDREL_PRECOMPILE_HEADERS "Precompile JUCE's and GoogleTest's headers for our targets (clang)" ON)
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(ONDREL_PRECOMPILE_HEADERS OFF)
endif()

# ccache caches a compile that uses a precompiled header only when it may
# ignore the header's definitions and time stamps; both stay fixed within a
# tree. The setting travels with each compile, so no user-wide configuration
# is touched.
if(ONDREL_PRECOMPILE_HEADERS AND CCACHE_PROGRAM)
    set(launcher "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${CCACHE_PROGRAM}")
    set(CMAKE_C_COMPILER_LAUNCHER "${launcher}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${launcher}")
endif()

# ondrel_precompile_headers([GTEST] <target>...)
# Targets that are not part of this tree are passed over, so one list serves
# every kind of tree.
function(ondrel_precompile_headers)
    if(NOT ONDREL_PRECOMPILE_HEADERS)
        return()
    endif()
    cmake_parse_arguments(ARG "GTEST" "" "" ${ARGN})
    set(headers
        <juce_audio_processors/juce_audio_processors.h>
        <juce_audio_formats/juce_audio_formats.h>)
    if(ARG_GTEST)
        list(APPEND headers <gtest/gtest.h>)
    endif()
    foreach(target IN LISTS ARG_UNPARSED_ARGUMENTS)
        if(TARGET ${target})
            target_precompile_headers(${target} PRIVATE ${headers})
            # Without a time stamp in the header, ccache can cache the
            # compiles that use it.
            target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
        endif()
    endforeach()
endfunction()
