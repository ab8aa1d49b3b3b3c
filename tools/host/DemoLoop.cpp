/*
 * Turns signalgen stereo signals into two-channel JUCE float buffers. Each public function
 * forwards its arguments to the signalgen function of the same name and copies the result.
 */
#include "tools/host/DemoLoop.h"

#include "tools/signals/Signals.h"

namespace
{
juce::AudioBuffer<float> toBuffer (const signalgen::StereoSignal& signal)
{
    // Channel 0 gets the left samples and channel 1 the right, numFrames long each.
    juce::AudioBuffer<float> buffer (2, signal.numFrames());
    buffer.copyFrom (0, 0, signal.left.data(), signal.numFrames());
    buffer.copyFrom (1, 0, signal.right.data(), signal.numFrames());
    return buffer;
}
} // namespace

juce::AudioBuffer<float> makeDemoLoop (double sampleRate, double bpm, int bars, juce::int64 seed)
{
    return toBuffer (signalgen::makeDemoLoop (sampleRate, bpm, bars, seed));
}

juce::AudioBuffer<float> makeDemoSong (double sampleRate, double bpm, juce::int64 seed)
{
    return toBuffer (signalgen::makeDemoSong (sampleRate, bpm, seed));
}

int demoSongBars() { return signalgen::demoSongBars; }
