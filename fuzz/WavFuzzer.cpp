#include "tools/host/WavFiles.h"

#include <juce_events/juce_events.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Feeds arbitrary bytes as a WAV file to the host tool's reader, which takes
// what a user names on the command line. Whatever the bytes, it either gives
// a message, or audio of a sane shape at a sane rate; it never crashes or
// takes memory out of proportion to the file.
namespace
{
[[noreturn]] void fail (const char* what, const juce::String& detail = {})
{
    std::fprintf (stderr, "wav fuzzer: %s %s\n", what, detail.toRawUTF8());
    std::abort();
}

// One file per fuzzing process, in memory where the system offers it.
juce::File scratchFile()
{
    const juce::File shm ("/dev/shm");
    const auto folder = shm.isDirectory() ? shm : juce::File::getSpecialLocation (juce::File::tempDirectory);
    return folder.getChildFile ("ondrel-wav-fuzz-" + juce::String ((int) getpid()) + ".wav");
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Never destroyed: at exit JUCE's own statics may already be gone.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto file = scratchFile();

    {
        juce::FileOutputStream out (file);
        if (! out.openedOk() || ! out.setPosition (0) || out.truncate().failed() || ! out.write (data, size))
            fail ("cannot write the scratch file", file.getFullPathName());
    }

    WavAudio audio;
    juce::String error;
    const bool read = readWav (file, audio, error);

    if (! read)
    {
        if (error.isEmpty())
            fail ("a refusal without a message");
        return 0;
    }

    const auto channels = audio.samples.getNumChannels();
    const auto frames = audio.samples.getNumSamples();
    if (channels < 1 || channels > 64 || frames < 1)
        fail ("audio of no sane shape:", juce::String (channels) + " x " + juce::String (frames));
    if (! std::isfinite (audio.sampleRate) || audio.sampleRate < 1000.0 || audio.sampleRate > 768000.0)
        fail ("an absurd rate:", juce::String (audio.sampleRate));

    // No more audio than the file's bytes could hold at one byte a sample.
    if ((juce::int64) channels * frames > (juce::int64) size)
        fail ("more samples than bytes:", juce::String (channels) + " x " + juce::String (frames));

    return 0;
}
