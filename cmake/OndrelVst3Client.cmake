# The plug-in's VST3 target compiles JUCE's VST3 client from a copy of JUCE
# 7.0.5's source with the faults that the patches in cmake/juce-mends/ mend;
# everything else is JUCE's own. Each patch mends one fault, and its header
# says what it mends, why, and which test holds it:
#
#   01-long-blocks              a block longer than the host announced
#   02-program-value-range      a program value outside 0..1 or not a number
#   03-program-change-values    what the host holds after a program change
#   04-host-calls               no call back into the host inside its own call
#   05-fresh-controller-values  a fresh controller reports the values it runs
#   06-realtime-process-call    no allocation, lock or listener in a block
#   07-controller-listeners     a controller that goes removes its listeners
#   08-list-parameters          choices and the program are lists
#   09-state-reading            a damaged state is refused, never read past
#   10-late-host-values         the host reads what plays after a late hand-over
#   11-host-calls-under-way     the notice waits for the host's calls, a second at most
#   12-notice-stop              the controller's notice timer stops safely
#   13-value-changes-one-at-a-time  the host's edits, saves and restores one at a time
#
# At configure time juce_VST3_Wrapper.cpp and the juce_VST3Common.h it
# includes are copied from JUCE (with plain newlines: JUCE's are CRLF) and the
# patches are applied to them in the order of their names, each to what the
# earlier ones left. A patch must apply exactly, every hunk at its own line
# with all of its context: should JUCE's source change, configuring stops
# rather than build an unmended client. The patches name the repository and
# the copy's folder as @ONDREL_SOURCE_DIR@ and @ONDREL_CLIENT_COPY_DIR@, which
# are filled in once all of them have applied.
find_program(ONDREL_PATCH_EXECUTABLE patch)

# The patched source with the placeholders filled in, written through a
# scratch file so that an unchanged copy keeps its time stamp and is not
# compiled again.
function(_ondrel_write_client_copy patched destination)
    file(READ "${patched}" text)
    string(REPLACE "@ONDREL_SOURCE_DIR@" "${PROJECT_SOURCE_DIR}" text "${text}")
    string(REPLACE "@ONDREL_CLIENT_COPY_DIR@" "${CMAKE_BINARY_DIR}/vst3_client" text "${text}")
    string(FIND "${text}" "@ONDREL_" unknown)
    if(NOT unknown EQUAL -1)
        message(FATAL_ERROR "A mend of JUCE's VST3 client leaves an unknown placeholder in ${patched}")
    endif()
    file(WRITE "${destination}.new" "${text}")
    configure_file("${destination}.new" "${destination}" COPYONLY)
endfunction()

function(ondrel_guard_vst3_client target)
    set(client_dir "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
    set(original_unit "${client_dir}/juce_audio_plugin_client_VST3.cpp")
    set(wrapper "juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp")
    set(common "juce_audio_processors/format_types/juce_VST3Common.h")
    set(mends_dir "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-mends")
    set(guarded_dir "${CMAKE_BINARY_DIR}/vst3_client")
    set(patched_dir "${guarded_dir}/patched")

    if(NOT ONDREL_PATCH_EXECUTABLE)
        message(FATAL_ERROR "GNU patch mends JUCE's VST3 client and was not found: run scripts/setup.sh")
    endif()

    file(GLOB mends CONFIGURE_DEPENDS "${mends_dir}/*.patch")
    list(SORT mends)
    if(NOT mends)
        message(FATAL_ERROR "No mends of JUCE's VST3 client in ${mends_dir}")
    endif()

    file(REMOVE_RECURSE "${patched_dir}")
    foreach(source IN ITEMS "${wrapper}" "${common}")
        file(READ "${JUCE_MODULES_DIR}/${source}" text)
        string(REPLACE "\r\n" "\n" text "${text}")
        file(WRITE "${patched_dir}/${source}" "${text}")
    endforeach()

    # -F0 allows no fuzz; an offset is reported and refused below, as is any
    # other message than the names of the files patched. The C locale keeps
    # those messages in English.
    foreach(mend IN LISTS mends)
        execute_process(
            COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C
                    "${ONDREL_PATCH_EXECUTABLE}" --strip=1 --fuzz=0 --force --no-backup-if-mismatch
                    --reject-file=- --input=${mend}
            WORKING_DIRECTORY "${patched_dir}"
            RESULT_VARIABLE result
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)
        string(REGEX REPLACE "patching file [^\n]*\n?" "" unexpected "${output}")
        string(STRIP "${unexpected}" unexpected)
        if(NOT result EQUAL 0 OR NOT unexpected STREQUAL "")
            message(FATAL_ERROR "${mend} does not apply exactly to JUCE's VST3 client:\n${output}\n"
                                "JUCE's source has changed: review the mend against it.")
        endif()
    endforeach()

    _ondrel_write_client_copy("${patched_dir}/${wrapper}" "${guarded_dir}/juce_VST3_Wrapper_guarded.cpp")
    _ondrel_write_client_copy("${patched_dir}/${common}" "${guarded_dir}/juce_VST3Common_guarded.h")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        "${JUCE_MODULES_DIR}/${wrapper}" "${JUCE_MODULES_DIR}/${common}" ${mends})

    # JUCE's own unit for the client is left out; the copy takes its place and
    # finds the client's relative includes from JUCE's folder.
    set(guarded_unit "${guarded_dir}/juce_VST3_Wrapper_guarded.cpp")
    set_source_files_properties("${original_unit}" PROPERTIES HEADER_FILE_ONLY TRUE)
    target_sources(${target} PRIVATE "${guarded_unit}")
    set_source_files_properties("${guarded_unit}" PROPERTIES INCLUDE_DIRECTORIES "${client_dir}/VST3")
endfunction()
