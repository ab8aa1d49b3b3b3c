# The RealtimeSanitizer runtime of Debian's libclang-rt-19-dev, for a test
# executable built by any compiler. Only plain builds use it: the other
# sanitizers bring runtimes of their own that intercept the same calls.
#
# The runtime is linked whole: its start-up hook sits in an object nothing
# refers to. The executable exports its symbols, so that a plug-in loaded
# with dlopen binds its weak references to the entry points, and its calls
# to malloc, pthread_mutex_lock and the rest reach the interceptors.
if(ONDREL_SANITIZER STREQUAL "" AND NOT ONDREL_BUILD_FUZZERS)
    find_file(ONDREL_RTSAN_RUNTIME libclang_rt.rtsan-x86_64.a
        PATHS /usr/lib/llvm-19/lib/clang/19/lib/linux
        NO_DEFAULT_PATH)
endif()

function(ondrel_link_realtime_sanitizer target)
    target_link_libraries(${target} PRIVATE
        "-Wl,--whole-archive" "${ONDREL_RTSAN_RUNTIME}" "-Wl,--no-whole-archive"
        ${CMAKE_DL_LIBS} Threads::Threads rt m)
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
endfunction()
