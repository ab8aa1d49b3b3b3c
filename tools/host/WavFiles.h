#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

// Audio as read from a WAV file: the samples and the file's own rate.
struct WavAudio
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};

// Reads a whole WAV file with JUCE's WAV reader. Anything that is not a
// complete, readable WAV file (missing, a folder, another format, a data
// chunk longer than the file, no frames, absurd rate or size) gives false
// and a one-line message.
bool readWav (const juce::File& file, WavAudio& result, juce::String& error);

// Writes the buffer as a 24-bit PCM WAV file, replacing any file of that name.
bool writeWav24 (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate,
                 juce::String& error);
