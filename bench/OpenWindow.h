#pragma once

#include "bench/BenchHarness.h"
#include "editor/TesselEditor.h"
#include "testsupport/RepaintRecorder.h"

#include <cstdint>
#include <memory>

namespace bench
{
// A processor that has played noise through the everyday program, with its
// window open in a parent that records the repaints, as a host's window
// would receive them. The window is painted into a picture of its size, as a
// window's peer paints: all of it, or only what has been asked for. Message
// thread only, but for playBlock, which is the audio thread's.
struct OpenWindow
{
    explicit OpenWindow (float scale);
    ~OpenWindow();

    // Plays the given number of samples of noise in blocks.
    void play (double samples);
    void playBlock();

    void repaintAll();

    // Paints what has been asked for since the last call: the whole editor
    // clipped to the dirty areas. Returns the pixels painted.
    int64_t repaintDirty();

    TesselProcessor processor;
    BenchPlayHead playHead;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
    juce::Random random { 5 };
    juce::Component window;
    ondrel::test::RepaintRecorder* dirty = new ondrel::test::RepaintRecorder();
    std::unique_ptr<TesselEditor> editor;
    juce::Image picture;
};
} // namespace bench
