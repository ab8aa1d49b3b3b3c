#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

// Audio as read from a WAV file: the samples and the file's own rate.
struct WavAudio
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};

// Reads a whole WAV file: with JUCE's WAV reader, and 64-bit float files
// (which that reader refuses) with our own. Anything that is not a complete,
// readable WAV file (missing, a folder, another format, a data chunk longer
// than the file, no frames, absurd rate or size) gives false and a one-line
// message.
bool readWav (const juce::File& file, WavAudio& result, juce::String& error);

enum class WavSampleFormat
{
    float32, // keeps samples above full scale
    int24,
    int16
};

// "32-bit float", "24-bit", "16-bit".
juce::String describe (WavSampleFormat format);

// Integer formats hold -1 to 1; a sample beyond that is clipped when written.
bool isInteger (WavSampleFormat format);

// The largest sample magnitude of all channels, and how many samples lie
// beyond full scale (above 1 in magnitude).
struct PeakReport
{
    float peak = 0.0f;
    juce::int64 overFullScale = 0;
};

PeakReport measurePeak (const juce::AudioBuffer<float>& samples);

// Writes the buffer as a WAV file of the given sample format, replacing any
// file of that name only once the whole file is written. The folder must
// exist. A failure gives false and a message with the system's reason.
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate,
               WavSampleFormat format, juce::String& error);
