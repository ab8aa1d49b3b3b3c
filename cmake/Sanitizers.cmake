# Sanitizer builds apply to everything, JUCE included, so that instrumented and
# uninstrumented code never meet in one binary.
if(ONDREL_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(ONDREL_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT ONDREL_SANITIZER STREQUAL "")
    message(FATAL_ERROR "Unknown ONDREL_SANITIZER '${ONDREL_SANITIZER}'")
endif()

# A fuzzing tree instruments everything for coverage as well; only the fuzzer
# executables link libFuzzer's driver.
if(ONDREL_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "ONDREL_BUILD_FUZZERS needs clang (-DCMAKE_CXX_COMPILER=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# clang links its sanitizer runtimes statically into executables only; a
# plug-in module then takes them from the host that loads it. JUCE links
# modules with --no-undefined, which would refuse those references, so a
# sanitized module lifts it again (the later option wins).
function(ondrel_allow_host_sanitizer_runtime target)
    if(NOT ONDREL_SANITIZER STREQUAL "" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_link_options(${target} PRIVATE "-Wl,-z,undefs")
    endif()
endfunction()
