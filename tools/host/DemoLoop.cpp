#include "DemoLoop.h"

#include "Signals.h"

juce::AudioBuffer<float> makeDemoLoop (double sampleRate, double bpm, int bars, juce::int64 seed)
{
    const auto loop = signalgen::makeDemoLoop (sampleRate, bpm, bars, seed);

    juce::AudioBuffer<float> buffer (2, loop.numFrames());
    buffer.copyFrom (0, 0, loop.left.data(), loop.numFrames());
    buffer.copyFrom (1, 0, loop.right.data(), loop.numFrames());
    return buffer;
}
