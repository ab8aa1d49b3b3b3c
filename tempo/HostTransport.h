#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tempo
{
// The tempo when the host gives none, and the range the slicer runs in: a
// host's tempo outside it is held to its nearer end for the slicer's steps and
// slice lengths (heldTempo). The host's own tempo still places the slicer's
// sub-blocks on the host's grid, and runs the vary clock.
inline constexpr double defaultTempo = 120.0;
inline constexpr double slowestTempo = 20.0;
inline constexpr double fastestTempo = 400.0;

// What the song's clocks need of the host's transport for one block, read once
// from the play head. Non-finite values count as absent, so a host that sends
// NaN gets the same behaviour as one that sends nothing. Whoever takes a
// HostTransport made by read or fromPlayHead uses its values as they are.
struct HostTransport
{
    double tempo = defaultTempo; // the host's own, finite
    bool playing = false; // playing, with a position in quarter notes
    double beat = 0.0; // that position, finite; 0 unless playing

    // The tempo held to [slowestTempo, fastestTempo].
    double heldTempo() const noexcept
    {
        return tempo < slowestTempo ? slowestTempo : (tempo > fastestTempo ? fastestTempo : tempo);
    }

    static HostTransport fromPlayHead (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept;

    // The host's tempo, position in quarter notes and playing flag, each
    // possibly absent or not a number.
    static HostTransport read (const juce::Optional<double>& bpm, const juce::Optional<double>& ppq,
                               bool isPlaying) noexcept;
};
} // namespace tempo
