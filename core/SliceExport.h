#pragma once

#include "core/SliceEngine.h"

#include <juce_core/juce_core.h>

// Writes one slice of the engine's published capture window as a WAV file:
// 24-bit integer PCM, stereo, at the rate the slice was recorded at, in the
// folder "Tessel" inside a parent folder, under the first free name of
// "Tessel Slice N.wav", "Tessel Slice N(2).wav", ... (N counting from 1).
// Runs on the message thread while the audio thread records; never on the
// audio thread.
namespace sliceexport
{
inline constexpr const char* folderName = "Tessel";
inline constexpr int bitsPerSample = 24;

// Where the folder goes: the user's temporary folder.
juce::File defaultParentFolder();

// The name of copy (1 for the first) of slice index (0 for the first).
juce::String fileNameFor (int sliceIndex, int copy);

// The full path of the file written, or an empty string when nothing was:
// no such slice, a folder that is not safe to write into, or any failure to
// write the whole file (whatever was written is removed again).
juce::String exportSlice (const SliceEngine& engine, int sliceIndex, const juce::File& parentFolder);
} // namespace sliceexport
