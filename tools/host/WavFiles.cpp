#include "WavFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace
{
constexpr juce::int64 maxFrames = juce::int64 (1) << 27; // about 50 minutes at 44.1 kHz
constexpr int maxChannels = 64;
} // namespace

bool readWav (const juce::File& file, WavAudio& result, juce::String& error)
{
    const auto path = file.getFullPathName();

    if (file.isDirectory())
    {
        error = "not a file: " + path;
        return false;
    }

    if (!file.existsAsFile())
    {
        error = "file not found: " + path;
        return false;
    }

    auto stream = std::make_unique<juce::FileInputStream> (file);
    if (!stream->openedOk())
    {
        error = "cannot open " + path;
        return false;
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));
    if (reader == nullptr)
    {
        error = "not a readable WAV file: " + path;
        return false;
    }

    const auto channels = (int) reader->numChannels;
    const auto frames = reader->lengthInSamples;
    const auto rate = reader->sampleRate;

    if (channels < 1 || channels > maxChannels || reader->bitsPerSample < 8)
    {
        error = "unsupported WAV format (" + juce::String (channels) + " channels, "
                + juce::String (reader->bitsPerSample) + " bits): " + path;
        return false;
    }

    if (!std::isfinite (rate) || rate < 1000.0 || rate > 768000.0)
    {
        error = "unsupported sample rate " + juce::String (rate) + " in " + path;
        return false;
    }

    if (frames <= 0)
    {
        error = "WAV file holds no audio: " + path;
        return false;
    }

    const auto bytesPerFrame = (juce::int64) channels * (juce::int64) (reader->bitsPerSample / 8);
    if (frames > maxFrames || frames * bytesPerFrame > file.getSize())
    {
        error = frames > maxFrames ? "WAV file too long: " + path : "truncated WAV file: " + path;
        return false;
    }

    result.samples.setSize (channels, (int) frames);
    result.sampleRate = rate;

    if (!reader->read (&result.samples, 0, (int) frames, 0, true, true))
    {
        error = "could not read the audio of " + path;
        return false;
    }

    return true;
}

bool writeWav24 (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate,
                 juce::String& error)
{
    const auto path = file.getFullPathName();

    if (samples.getNumChannels() < 1 || !(sampleRate > 0.0))
    {
        error = "nothing to write to " + path;
        return false;
    }

    if (file.isDirectory() || !file.getParentDirectory().createDirectory())
    {
        error = "cannot write " + path;
        return false;
    }

    // Written beside the target and moved over it, so a failed write leaves
    // no half file behind.
    juce::TemporaryFile temp (file);
    {
        auto stream = std::make_unique<juce::FileOutputStream> (temp.getFile());
        if (!stream->openedOk())
        {
            error = "cannot write " + path;
            return false;
        }

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned int) samples.getNumChannels(), 24, {}, 0));
        if (writer == nullptr)
        {
            error = "cannot write a WAV file at " + juce::String (sampleRate) + " Hz: " + path;
            return false;
        }

        stream.release(); // the writer owns the stream now

        if (!writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples()))
        {
            error = "failed writing " + path;
            return false;
        }
    }

    if (!temp.overwriteTargetFileWithTemporary())
    {
        error = "cannot replace " + path;
        return false;
    }

    return true;
}
