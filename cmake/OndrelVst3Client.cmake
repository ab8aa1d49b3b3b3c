# The plug-in's VST3 target compiles JUCE's VST3 client from a copy of JUCE's
# source with these faults of JUCE 7.0.5 mended; everything else is JUCE's own.
#
# - A host block longer than the maximum the host announced is written past
#   the client's buffers. Each block now goes through the guard in
#   cmake/Vst3LongBlocks.inc, which hands such a block over in pieces.
# - A program change the host sends as a normalised value outside 0..1, or
#   not a number, is converted to an int unchecked (undefined behaviour). It
#   is now clamped, and a value that is not a number changes no program.
# - After a program change the host kept reading the old values of the other
#   parameters, and values the change had set came back later over edits the
#   host made right after it. The controller now takes the new values from
#   the processor at once and tells the host to read them again, through
#   cmake/Vst3ProgramValues.inc (the processor announces its program changes).
# - Choice parameters and the program parameter are flagged as lists, so that
#   hosts offer them as menus of their texts rather than as stepped sliders.
#
# The copy is made at configure time and each edit is checked: should JUCE's
# source change, configuring stops rather than build an unmended client.
function(ondrel_guard_vst3_client target)
    set(client_dir "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
    set(original_unit "${client_dir}/juce_audio_plugin_client_VST3.cpp")
    set(wrapper "${client_dir}/VST3/juce_VST3_Wrapper.cpp")
    set(guard "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Vst3LongBlocks.inc")
    set(program_values "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Vst3ProgramValues.inc")
    set(guarded_unit "${CMAKE_BINARY_DIR}/vst3_client/juce_VST3_Wrapper_guarded.cpp")

    file(READ "${wrapper}" text)

    macro(_ondrel_mend before after)
        string(FIND "${text}" "${before}" first)
        string(FIND "${text}" "${before}" last REVERSE)
        if(first EQUAL -1 OR NOT first EQUAL last)
            message(FATAL_ERROR "JUCE's VST3 client has changed at '${before}': review ${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
        endif()
        string(REPLACE "${before}" "${after}" text "${text}")
    endmacro()

    _ondrel_mend("processAudio<float>  (data);" "processAudioInAnnouncedBlocks<float>  (data);")
    _ondrel_mend("processAudio<double> (data);" "processAudioInAnnouncedBlocks<double> (data);")
    _ondrel_mend("    template <typename FloatType>\n    void processAudio (Vst::ProcessData& data)\n"
                 "    #include \"${guard}\"\n\n    template <typename FloatType>\n    void processAudio (Vst::ProcessData& data)\n")
    _ondrel_mend("return jmin (info.stepCount, (Steinberg::int32) (v * (info.stepCount + 1)));"
                 "if (std::isnan (v)) return (Steinberg::int32) owner.getCurrentProgram();\n            return jmin (info.stepCount, (Steinberg::int32) (jlimit (0.0, 1.0, v) * (info.stepCount + 1)));")
    _ondrel_mend("    void audioProcessorChanged (AudioProcessor*, const ChangeDetails& details) override\n"
                 "    #include \"${program_values}\"\n\n    void audioProcessorChanged (AudioProcessor*, const ChangeDetails& details) override\n")
    _ondrel_mend("                        endGesture (programParameterId);\n\n                        flags |= Vst::kParamValuesChanged;\n                    }\n"
                 "                        endGesture (programParameterId);\n                    }\n\n                    takeValuesAfterProgramChange();\n")
    _ondrel_mend("            if (isBypassParameter)\n                info.flags |= Vst::ParameterInfo::kIsBypass;\n"
                 "            if (isBypassParameter)\n                info.flags |= Vst::ParameterInfo::kIsBypass;\n\n            if (dynamic_cast<AudioParameterChoice*> (&param) != nullptr)\n                info.flags |= Vst::ParameterInfo::kIsList;\n")
    _ondrel_mend("info.flags = Vst::ParameterInfo::kIsProgramChange | Vst::ParameterInfo::kCanAutomate;"
                 "info.flags = Vst::ParameterInfo::kIsProgramChange | Vst::ParameterInfo::kCanAutomate | Vst::ParameterInfo::kIsList;")

    # Written through a scratch file so that an unchanged copy keeps its time
    # stamp and is not compiled again.
    file(WRITE "${guarded_unit}.new" "${text}")
    configure_file("${guarded_unit}.new" "${guarded_unit}" COPYONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${wrapper}")

    # JUCE's own unit for the client is left out; the copy takes its place and
    # finds the client's relative includes from JUCE's folder.
    set_source_files_properties("${original_unit}" PROPERTIES HEADER_FILE_ONLY TRUE)
    target_sources(${target} PRIVATE "${guarded_unit}")
    set_source_files_properties("${guarded_unit}" PROPERTIES INCLUDE_DIRECTORIES "${client_dir}/VST3")
endfunction()
