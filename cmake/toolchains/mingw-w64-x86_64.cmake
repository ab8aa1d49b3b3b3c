# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the POSIX thread
# model, which std::thread and std::mutex need).
#
# Libraries are looked up only in the MinGW sysroot and in the prefix of the
# cross-built libraries (ONDREL_WINDOWS_DEPS: libpng, libjpeg-turbo and
# GoogleTest, made by scripts/setup-windows.sh); programs on the build
# machine. JUCE's package is the build machine's own and is named by JUCE_DIR
# (scripts/build-windows.sh), so that its juceaide runs here.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ONDREL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ONDREL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ONDREL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ONDREL_MINGW_TRIPLE}-windres)

set(ONDREL_WINDOWS_DEPS "" CACHE PATH "Prefix of the libraries cross-built for Windows")
# try_compile projects load this file again and need the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ONDREL_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${ONDREL_MINGW_TRIPLE})
if(ONDREL_WINDOWS_DEPS)
    list(APPEND CMAKE_FIND_ROOT_PATH "${ONDREL_WINDOWS_DEPS}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The sysroot has zlib both as a DLL and static; the module links it in.
set(ZLIB_USE_STATIC_LIBS ON)
