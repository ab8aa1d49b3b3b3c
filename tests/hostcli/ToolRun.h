#pragma once

#include "tools/host/WavFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

// Runs the built ondrel-host as a musician does, from a folder of the test's
// own, and reads what it wrote.
namespace toolrun
{
inline juce::File tool() { return juce::File (ONDREL_HOST_EXECUTABLE); }
inline juce::File bundle() { return juce::File (ONDREL_VST3_BUNDLE); }

struct Result
{
    int exitCode = -1;
    juce::String output; // standard output and standard error together
};

// The tool (or another executable) with its arguments, run in `folder`,
// with extra environment settings ("HOME=/x") when given.
inline Result run (const juce::File& folder, const juce::StringArray& arguments, const juce::File& executable = tool(),
                   const juce::StringArray& environment = {})
{
    juce::StringArray command { "/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", folder.getFullPathName() };
    if (! environment.isEmpty())
    {
        command.add ("env");
        command.addArray (environment);
    }
    command.add (executable.getFullPathName());
    command.addArray (arguments);

    juce::ChildProcess process;
    Result result;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        result.output = "could not start " + executable.getFullPathName();
        return result;
    }

    result.output = process.readAllProcessOutput();
    if (process.waitForProcessToFinish (120000))
        result.exitCode = (int) process.getExitCode();
    return result;
}

// A fresh working folder for one test, removed afterwards.
struct Folder
{
    explicit Folder (const juce::String& name)
    {
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("ondrel-cli-" + name + "-" + juce::String ((int) getpid()));
        root.deleteRecursively();
        root.createDirectory();
    }
    ~Folder() { root.deleteRecursively(); }

    juce::File operator/ (const juce::String& path) const { return root.getChildFile (path); }

    juce::File root;
};

inline WavAudio read (const juce::File& file)
{
    WavAudio audio;
    juce::String error;
    EXPECT_TRUE (readWav (file, audio, error)) << error;
    return audio;
}

inline void write (const juce::File& file, const juce::AudioBuffer<float>& samples, double rate = 44100.0)
{
    juce::String error;
    ASSERT_TRUE (writeWav (file, samples, rate, WavSampleFormat::float32, error)) << error;
}

// The RMS of both channels over seconds [from, to).
inline float rmsBetween (const WavAudio& audio, double from, double to)
{
    const auto start = (int) (from * audio.sampleRate);
    const auto end = juce::jmin (audio.samples.getNumSamples(), (int) (to * audio.sampleRate));
    float sum = 0.0f;
    for (int ch = 0; ch < audio.samples.getNumChannels(); ++ch)
        sum += audio.samples.getRMSLevel (ch, start, end - start);
    return sum / (float) audio.samples.getNumChannels();
}

// The share of the 5 ms stretches of seconds [from, to) whose RMS is below
// the level: how much of a part is quiet, whatever a few short sounds in it
// add to its RMS.
inline double quietShareBetween (const WavAudio& audio, double from, double to, float level)
{
    constexpr double stretch = 0.005;
    int quiet = 0, all = 0;
    for (auto start = from; start + stretch <= to; start += stretch, ++all)
        quiet += rmsBetween (audio, start, start + stretch) < level ? 1 : 0;
    return all > 0 ? (double) quiet / all : 0.0;
}
} // namespace toolrun
