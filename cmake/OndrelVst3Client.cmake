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
#   host made right after it; the host was never told which program runs.
#   The controller now takes the new values from the processor at once, asks
#   the host to read them again and tells it the program
#   (cmake/Vst3ProgramValues.inc; the processor announces its program changes).
# - The controller called back into the host (restartComponent, performEdit,
#   beginEdit, endEdit) from inside the host's own calls (its program
#   parameter, a state restore), which hangs a host that holds a lock around
#   them (Ardour). Inside such a call (cmake/Vst3HostCalls.inc) it now tells
#   the host only after the call has returned, from JUCE's message thread.
# - A fresh controller reported the parameters' declared defaults rather than
#   the values the processor runs (its first program): it takes them from the
#   processor when it is connected to it, and the host is asked to read them
#   again once it has connected and once it has activated the plug-in.
# - A processed block allocated (a copy of a channel mapping with its vector,
#   in juce_VST3Common.h, also copied and mended), took the processor's
#   callback lock, which only suspendProcessing contends and this plug-in
#   never calls, and called the parameter listeners, with their locks, for
#   every parameter change the host sent with it (cmake/Vst3BlockParameters.inc).
#   The whole process call is marked real-time for the RealtimeSanitizer
#   (core/RealtimeScope.h), not only the plug-in's processBlock.
# - The controller left its listeners on the component's own program and
#   bypass parameters when it went, so a later change of them (in a block,
#   or delivered from the message thread) called a deleted listener. They are
#   removed when the controller is terminated or destroyed.
# - Choice parameters and the program parameter are flagged as lists, so that
#   hosts offer them as menus of their texts rather than as stepped sliders.
#
# The copy is made at configure time and each edit is checked: should JUCE's
# source change, configuring stops rather than build an unmended client.
function(ondrel_guard_vst3_client target)
    set(client_dir "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
    set(original_unit "${client_dir}/juce_audio_plugin_client_VST3.cpp")
    set(wrapper "${client_dir}/VST3/juce_VST3_Wrapper.cpp")
    set(common "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h")
    set(guard "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Vst3LongBlocks.inc")
    set(program_values "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Vst3ProgramValues.inc")
    set(host_calls "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Vst3HostCalls.inc")
    set(block_parameters "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Vst3BlockParameters.inc")
    set(realtime_scope "${PROJECT_SOURCE_DIR}/core/RealtimeScope.h")
    set(guarded_dir "${CMAKE_BINARY_DIR}/vst3_client")
    set(guarded_common "${guarded_dir}/juce_VST3Common_guarded.h")
    set(guarded_unit "${guarded_dir}/juce_VST3_Wrapper_guarded.cpp")

    macro(_ondrel_mend before after)
        string(FIND "${text}" "${before}" first)
        string(FIND "${text}" "${before}" last REVERSE)
        if(first EQUAL -1 OR NOT first EQUAL last)
            message(FATAL_ERROR "JUCE's VST3 client has changed at '${before}': review ${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
        endif()
        string(REPLACE "${before}" "${after}" text "${text}")
    endmacro()

    # Written through a scratch file so that an unchanged copy keeps its time
    # stamp and is not compiled again.
    macro(_ondrel_write_copy destination)
        file(WRITE "${destination}.new" "${text}")
        configure_file("${destination}.new" "${destination}" COPYONLY)
    endmacro()

    # The client's copy of juce_VST3Common.h: each block reads the channel
    # mapping of a bus in place instead of copying it with its vector.
    file(READ "${common}" text)
    _ondrel_mend("            const auto mapping = map[busIndex];\n\n            if (! mapping.isClientActive())\n                continue;\n\n            const auto originalSize = channels.size();"
                 "            const auto& mapping = map[busIndex];\n\n            if (! mapping.isClientActive())\n                continue;\n\n            const auto originalSize = channels.size();")
    _ondrel_write_copy("${guarded_common}")

    file(READ "${wrapper}" text)

    _ondrel_mend("#include <juce_audio_processors/format_types/juce_VST3Common.h>"
                 "#include \"${guarded_common}\"\n#include \"${realtime_scope}\"")

    # Blocks longer than announced.
    _ondrel_mend("processAudio<float>  (data);" "processAudioInAnnouncedBlocks<float>  (data);")
    _ondrel_mend("processAudio<double> (data);" "processAudioInAnnouncedBlocks<double> (data);")
    _ondrel_mend("    template <typename FloatType>\n    void processAudio (Vst::ProcessData& data)\n"
                 "    #include \"${guard}\"\n\n    template <typename FloatType>\n    void processAudio (Vst::ProcessData& data)\n")

    # Program values out of range.
    _ondrel_mend("return jmin (info.stepCount, (Steinberg::int32) (v * (info.stepCount + 1)));"
                 "if (std::isnan (v)) return (Steinberg::int32) owner.getCurrentProgram();\n            return jmin (info.stepCount, (Steinberg::int32) (jlimit (0.0, 1.0, v) * (info.stepCount + 1)));")

    # The host's calls, and what the controller tells the host after a program change.
    _ondrel_mend("static thread_local bool inParameterChangedCallback = false;\n"
                 "static thread_local bool inParameterChangedCallback = false;\n\n#include \"${host_calls}\"\n")
    _ondrel_mend("    void audioProcessorChanged (AudioProcessor*, const ChangeDetails& details) override\n"
                 "    #include \"${program_values}\"\n\n    void audioProcessorChanged (AudioProcessor*, const ChangeDetails& details) override\n")
    _ondrel_mend("                        endGesture (programParameterId);\n\n                        flags |= Vst::kParamValuesChanged;\n                    }\n"
                 "                        endGesture (programParameterId);\n                    }\n\n                    takeValuesAfterProgramChange();\n")
    _ondrel_mend("        componentRestarter.restart (flags);\n"
                 "        if (HostCallScope::isActive())\n            deferredHostNotice.post (flags);\n        else\n            componentRestarter.restart (flags);\n")
    _ondrel_mend("            EditController::setParamNormalized (vstParamId, newValue);\n            performEdit (vstParamId, newValue);\n"
                 "            EditController::setParamNormalized (vstParamId, newValue);\n\n            if (HostCallScope::isActive())\n                deferredHostNotice.post (Vst::kParamValuesChanged);\n            else\n                performEdit (vstParamId, newValue);\n")
    _ondrel_mend("    void beginGesture (Vst::ParamID vstParamId)\n    {\n        if (! inSetState && MessageManager::getInstance()->isThisTheMessageThread())\n"
                 "    void beginGesture (Vst::ParamID vstParamId)\n    {\n        if (! inSetState && ! HostCallScope::isActive() && MessageManager::getInstance()->isThisTheMessageThread())\n")
    _ondrel_mend("    void endGesture (Vst::ParamID vstParamId)\n    {\n        if (! inSetState && MessageManager::getInstance()->isThisTheMessageThread())\n"
                 "    void endGesture (Vst::ParamID vstParamId)\n    {\n        if (! inSetState && ! HostCallScope::isActive() && MessageManager::getInstance()->isThisTheMessageThread())\n")
    _ondrel_mend("    tresult PLUGIN_API setComponentState (IBStream* stream) override\n    {\n"
                 "    tresult PLUGIN_API setComponentState (IBStream* stream) override\n    {\n        const HostCallScope hostCall;\n\n")
    _ondrel_mend("        if (auto* handler = getComponentHandler())\n            handler->restartComponent (Vst::kParamValuesChanged);\n"
                 "        tellHostWhenItAllows (Vst::kParamValuesChanged, false);\n")
    _ondrel_mend("        audioProcessor = newAudioProcessor;\n"
                 "        const HostCallScope hostCall;\n        audioProcessor = newAudioProcessor;\n")
    _ondrel_mend("            audioProcessorChanged (pluginInstance, ChangeDetails().withParameterInfoChanged (true));\n"
                 "            takeValuesFromProcessor();\n            deferredHostNotice.post (Vst::kParamValuesChanged);\n\n            audioProcessorChanged (pluginInstance, ChangeDetails().withParameterInfoChanged (true));\n")

    # Once the plug-in is active the host reads every value again: a host that
    # built its controls from the declared defaults while it set the plug-in
    # up (Ardour does, and misses the notice the connection sends when it
    # comes too early) then holds the values the plug-in runs.
    _ondrel_mend("            preparePlugin (sampleRate, bufferSize, CallPrepareToPlay::yes);\n"
                 "            preparePlugin (sampleRate, bufferSize, CallPrepareToPlay::yes);\n\n            if (juceVST3EditController != nullptr)\n                juceVST3EditController->deferredHostNotice.post (Vst::kParamValuesChanged);\n")

    # The process call: real-time throughout, no lock, no listener.
    _ondrel_mend("    tresult PLUGIN_API process (Vst::ProcessData& data) override\n    {\n"
                 "    tresult PLUGIN_API process (Vst::ProcessData& data) override\n    {\n        const RealtimeScope realtime;\n\n")
    _ondrel_mend("            const ScopedLock sl (pluginInstance->getCallbackLock());\n\n" "")
    _ondrel_mend("    void processParameterChanges (Vst::IParameterChanges& paramChanges)\n"
                 "    #include \"${block_parameters}\"\n\n    void processParameterChanges (Vst::IParameterChanges& paramChanges)\n")
    _ondrel_mend("                        setValueAndNotifyIfChanged (*param, (float) change->value);\n"
                 "                        takeBlockParameterChange (*param, vstParamID, (float) change->value);\n")
    _ondrel_mend("        comPluginInstance = VSTComSmartPtr<JuceAudioProcessor> { new JuceAudioProcessor (pluginInstance) };\n"
                 "        comPluginInstance = VSTComSmartPtr<JuceAudioProcessor> { new JuceAudioProcessor (pluginInstance) };\n        blockParameterChanges.prepare (comPluginInstance->getParamIDs().size());\n")
    _ondrel_mend("    ~JuceVST3Component() override\n    {\n"
                 "    ~JuceVST3Component() override\n    {\n        blockParameterChanges.stop();\n\n")
    _ondrel_mend("        MemoryBlock mem;\n        getStateInformation (mem);\n"
                 "        const HostCallScope hostCall;\n        blockParameterChanges.deliver();\n\n        MemoryBlock mem;\n        getStateInformation (mem);\n")
    _ondrel_mend("    void setStateInformation (const void* data, int sizeAsInt)\n    {\n"
                 "    void setStateInformation (const void* data, int sizeAsInt)\n    {\n        const HostCallScope hostCall;\n        blockParameterChanges.deliver();\n\n")

    # The controller's listeners on the component's own program and bypass
    # parameters, which outlive it, are removed when it goes.
    _ondrel_mend("            parameter.addListener (this);\n        }\n"
                 "            parameter.addListener (this);\n            listenedTo = &parameter;\n        }\n\n        ~OwnedParameterListener() override { listenedTo->removeListener (this); }\n        AudioProcessorParameter* listenedTo = nullptr;\n")
    _ondrel_mend("        audioProcessor = nullptr;\n\n        return EditController::terminate();"
                 "        ownedParameterListeners.clear();\n        audioProcessor = nullptr;\n\n        return EditController::terminate();")

    # Lists.
    _ondrel_mend("            if (isBypassParameter)\n                info.flags |= Vst::ParameterInfo::kIsBypass;\n"
                 "            if (isBypassParameter)\n                info.flags |= Vst::ParameterInfo::kIsBypass;\n\n            if (dynamic_cast<AudioParameterChoice*> (&param) != nullptr)\n                info.flags |= Vst::ParameterInfo::kIsList;\n")
    _ondrel_mend("info.flags = Vst::ParameterInfo::kIsProgramChange | Vst::ParameterInfo::kCanAutomate;"
                 "info.flags = Vst::ParameterInfo::kIsProgramChange | Vst::ParameterInfo::kCanAutomate | Vst::ParameterInfo::kIsList;")

    _ondrel_write_copy("${guarded_unit}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${wrapper}" "${common}")

    # JUCE's own unit for the client is left out; the copy takes its place and
    # finds the client's relative includes from JUCE's folder.
    set_source_files_properties("${original_unit}" PROPERTIES HEADER_FILE_ONLY TRUE)
    target_sources(${target} PRIVATE "${guarded_unit}")
    set_source_files_properties("${guarded_unit}" PROPERTIES INCLUDE_DIRECTORIES "${client_dir}/VST3")
endfunction()
