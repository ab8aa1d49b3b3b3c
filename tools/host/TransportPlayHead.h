#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A host transport for offline rendering: tempo, a position that advances by
// exactly the samples rendered, a playing flag, an optional loop and an option
// to report no position at all. Change it between blocks, never during one.
class TransportPlayHead : public juce::AudioPlayHead
{
public:
    explicit TransportPlayHead (double sampleRate, double bpm = 120.0);

    juce::Optional<PositionInfo> getPosition() const override;

    // Takes effect from the next block; non-finite or non-positive tempos are ignored.
    void setTempo (double bpm);
    void setPlaying (bool shouldPlay) { playing = shouldPlay; }
    void setHasPosition (bool shouldReport) { reportsPosition = shouldReport; }
    void setTimeSignature (int numerator, int denominator);

    // When playing reaches endPpq the transport jumps back to startPpq.
    void setLoop (double startPpq, double endPpq);
    void clearLoop() { looping = false; }

    // Moves the transport to a position in quarter notes, as a host's locate does.
    void jumpTo (double ppq);

    // Moves on by a block that has just been rendered; a stopped transport stays.
    void advance (int numSamples);

    // Samples left before the loop jump, so that blocks can end on it; a large
    // value when no jump is ahead.
    int samplesUntilLoopEnd() const;

    double getPpq() const noexcept { return ppq; }
    juce::int64 getTimeInSamples() const noexcept { return timeInSamples; }
    double getTempo() const noexcept { return tempo; }
    bool isPlaying() const noexcept { return playing; }

private:
    double samplesPerQuarter() const noexcept { return sampleRate * 60.0 / tempo; }

    double sampleRate;
    double tempo;
    double ppq = 0.0;
    juce::int64 timeInSamples = 0;
    bool playing = true;
    bool reportsPosition = true;
    bool looping = false;
    double loopStart = 0.0, loopEnd = 0.0;
    juce::AudioPlayHead::TimeSignature timeSignature;
};
