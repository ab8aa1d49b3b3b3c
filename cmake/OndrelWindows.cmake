# What only the Windows build (MinGW-w64) needs; every other platform skips it.
if(NOT WIN32)
    return()
endif()

if(MINGW)
    # The MinGW runtime (libgcc, libstdc++, winpthread) is linked into each
    # binary, so that the module and the tools import only Windows' own DLLs.
    add_link_options(-static)
    # JUCE's larger units have more sections than the default COFF object allows.
    add_compile_options(-Wa,-mbig-obj)
endif()

# The module's version resource (VERSIONINFO), which Windows shows in a
# file's properties and hosts read: company, product, file and product
# versions from the project's identity, US English in code page 1252.
function(ondrel_add_version_resource target)
    set(ONDREL_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
    set(rc_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc")
    configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VersionInfo.rc.in" "${rc_file}" @ONLY)
    target_sources(${target} PRIVATE "${rc_file}")
endfunction()
