#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tempo
{
// What the song's clocks need of the host's transport for one block, read once
// from the play head. Non-finite values count as absent, so a host that sends
// NaN gets the same behaviour as one that sends nothing.
struct HostTransport
{
    bool hasTempo = false;
    double tempo = 120.0; // 120 when the host gives none
    bool playing = false; // playing, with a position in quarter notes
    double beat = 0.0; // that position; 0 unless playing

    static HostTransport fromPlayHead (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept;
};
} // namespace tempo
