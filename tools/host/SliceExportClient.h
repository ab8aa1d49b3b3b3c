#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Has a loaded instance of the plug-in export slice sliceIndex (0 for the
// first) of its last capture as a WAV file, through the plug-in's own VST3
// interface (ondrel::ISliceExport on its audio component): the same export
// that dragging the slice out of the slice strip makes. Call it on the message
// thread. Gives the file's full path, or an empty string with a message.
juce::String exportSliceThrough (juce::AudioPluginInstance& instance, int sliceIndex, juce::String& error);
