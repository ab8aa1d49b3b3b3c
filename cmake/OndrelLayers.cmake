# The layers, checked when the build is configured: a library may not reach a
# layer above it through anything it links, and no source includes a header of
# a layer its own may not know. Every include of our own is written from the
# repository's root ("core/Tables.h", "toolkit/theme/Theme.h"), the one
# include root of every layer, so the include check reads the layer from the
# include itself.

# Every target that `target` links, directly or through other targets.
function(ondrel_link_closure target out)
    set(seen "")
    set(pending ${target})
    while(pending)
        list(POP_FRONT pending current)
        if(NOT TARGET ${current} OR current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(type ${current} TYPE)
        set(links "")
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(direct ${current} LINK_LIBRARIES)
            if(direct)
                list(APPEND links ${direct})
            endif()
        endif()
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        if(interface)
            list(APPEND links ${interface})
        endif()
        foreach(link IN LISTS links)
            # $<LINK_ONLY:x> and similar wrappers name a target inside them.
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
            if(TARGET ${link})
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    list(REMOVE_ITEM seen ${target})
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Stops configuring when `target` reaches any of the targets after FORBIDDEN.
function(ondrel_forbid_links target)
    cmake_parse_arguments(ARG "" "" "FORBIDDEN" ${ARGN})
    if(NOT TARGET ${target})
        return()
    endif()
    ondrel_link_closure(${target} closure)
    foreach(forbidden IN LISTS ARG_FORBIDDEN)
        if(forbidden IN_LIST closure)
            message(FATAL_ERROR "${target} links ${forbidden}, a layer it must not know")
        endif()
    endforeach()
endfunction()

function(ondrel_check_layers)
    ondrel_check_includes()
    ondrel_forbid_links(ondrel_utf8 FORBIDDEN ondrel_tempo ondrel_vary ondrel_core ondrel_toolkit ondrel_editor)
    ondrel_forbid_links(ondrel_tempo FORBIDDEN ondrel_vary ondrel_core ondrel_toolkit ondrel_editor)
    ondrel_forbid_links(ondrel_vary FORBIDDEN ondrel_core ondrel_toolkit ondrel_editor)
    ondrel_forbid_links(ondrel_core FORBIDDEN ondrel_toolkit ondrel_editor)
    ondrel_forbid_links(ondrel_toolkit FORBIDDEN ondrel_core ondrel_editor)
    ondrel_forbid_links(ondrel_editor_layout FORBIDDEN ondrel_core ondrel_editor)
    ondrel_forbid_links(ondrel_editor FORBIDDEN ondrel_host_support ondrel_juce_host)
endfunction()

# The folders whose headers each folder's sources may include, the folder
# itself always among them; a folder not listed (tests/, bench/, fuzz/) may
# include any. The most specific folder of a file decides.
set(ONDREL_INCLUDE_RULES
    "common: common"
    "tempo: tempo common"
    "vary: vary tempo common"
    "core: core vary tempo common"
    "toolkit: toolkit vary tempo common"
    "editor/layout: editor/layout toolkit vary tempo common"
    "editor: editor core toolkit vary tempo common"
    "plugin: plugin editor core toolkit vary tempo common"
    "tools/signals: tools/signals"
    "tools/host: tools/host tools/signals core/extension common"
    "testsupport/sheet: testsupport/sheet testsupport/stubs editor/layout toolkit vary tempo common")

# Stops configuring when a source includes a layer its folder may not know.
function(ondrel_check_includes)
    set(rules ${ONDREL_INCLUDE_RULES})
    # Longest folder first, so that editor/layout/ is judged by its own rule.
    list(SORT rules COMPARE STRING ORDER DESCENDING)
    foreach(rule IN LISTS rules)
        string(REGEX MATCH "^[^:]+" folder "${rule}")
        string(REGEX REPLACE "^[^:]+: *" "" allowed "${rule}")
        separate_arguments(allowed UNIX_COMMAND "${allowed}")
        file(GLOB_RECURSE sources RELATIVE "${PROJECT_SOURCE_DIR}"
            "${PROJECT_SOURCE_DIR}/${folder}/*.cpp" "${PROJECT_SOURCE_DIR}/${folder}/*.h"
            "${PROJECT_SOURCE_DIR}/${folder}/*.inc")
        foreach(source IN LISTS sources)
            if(source IN_LIST judged)
                continue()
            endif()
            list(APPEND judged "${source}")
            file(STRINGS "${PROJECT_SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/")
            foreach(line IN LISTS includes)
                string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" included "${line}")
                set(known FALSE)
                foreach(layer IN LISTS allowed)
                    string(FIND "${included}" "${layer}/" at)
                    if(at EQUAL 0)
                        set(known TRUE)
                    endif()
                endforeach()
                if(NOT known)
                    message(FATAL_ERROR "${source} includes ${included}, a layer that ${folder}/ must not know")
                endif()
            endforeach()
        endforeach()
    endforeach()
endfunction()
