#pragma once

#include "common/messageloop/MessageLoop.h"
#include "tests/hostwindow/PluginWindowEvents.h"
#include "tools/host/BusLayouts.h"
#include "tools/host/DemoLoop.h"
#include "tools/host/EditorWindow.h"
#include "tools/host/HostedParameters.h"
#include "tools/host/PluginLoader.h"
#include "tools/host/TransportPlayHead.h"
#include "tools/host/WindowCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

// Helpers of the window tests: instances of the built bundle, set up and fed
// as the host tool's screenshot command does, and pictures compared with a
// tolerance.
namespace hostwindow
{
constexpr double sampleRate = 44100.0, tempo = 120.0;
constexpr int blockSize = 512;

// A prepared stereo instance of the bundle with the given program, made to
// play the same each run: slices in order, and each effect either always
// (those named) or never rolled, since the engine draws from a random seed of
// its own per instance.
std::unique_ptr<juce::AudioPluginInstance> newInstance (const juce::String& program = "Everyday Chop",
                                                        const juce::StringArray& alwaysRolled = { "pan", "reverse" });

// The demo loop repeated to the given length in samples.
juce::AudioBuffer<float> demoInput (int length);

// Plays blocks of the input through the instance on a thread of its own, as a
// host's audio callback does, until the input ends or stop() is called; or,
// repeating, the input again from its start, the transport running on, until
// stop() is called. The output is kept sample for sample.
class AudioThread : public juce::Thread
{
public:
    enum class AtTheEnd
    {
        stop,
        repeat
    };

    AudioThread (juce::AudioProcessor& processorToPlay, const juce::AudioBuffer<float>& inputToPlay,
                 int pauseMsBetweenBlocks, AtTheEnd atTheEnd = AtTheEnd::stop);
    ~AudioThread() override;

    void run() override;
    void stop();

    int blocksDone() const noexcept { return blocks.load(); }
    // The output so far: whole blocks only, and once the input repeated, the
    // input's length of the latest blocks, each at its place in the input.
    juce::AudioBuffer<float> output() const;

private:
    juce::AudioProcessor& processor;
    const juce::AudioBuffer<float>& input;
    juce::AudioBuffer<float> rendered;
    TransportPlayHead playHead { sampleRate, tempo };
    const int pauseMs;
    const bool repeats;
    std::atomic<int> blocks { 0 };
};

// Plays the first numBlocks blocks of the input on the calling thread, with
// the same transport and block size as AudioThread.
juce::AudioBuffer<float> playBlocks (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                     int numBlocks);

// How two pictures differ: the pixels with any channel off by more than the
// tolerance, as a share of all pixels.
struct PictureDifference
{
    bool sameSize = false;
    double shareDiffering = 1.0;
    int largestChannelDifference = 255;
    juce::Image map; // differing pixels in red over a dimmed copy of the first picture
};

PictureDifference compare (const juce::Image& actual, const juce::Image& expected, int channelTolerance);

bool writePng (const juce::Image& picture, const juce::File& file);
} // namespace hostwindow
