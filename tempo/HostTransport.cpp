/*
 * Turns the host's play-head report into one HostTransport per block, dropping absent or
 * non-finite values so the defaults stand in their place.
 */
#include "tempo/HostTransport.h"

#include <cmath>

namespace tempo
{
HostTransport HostTransport::read (const juce::Optional<double>& bpm, const juce::Optional<double>& ppq,
                                   bool isPlaying) noexcept
{
    HostTransport transport;

    if (bpm.hasValue() && std::isfinite (*bpm))
        transport.tempo = *bpm;

    // A position counts only while playing: a stopped host that still sends one leaves playing
    // false and beat 0.
    if (ppq.hasValue() && std::isfinite (*ppq) && isPlaying)
    {
        transport.playing = true;
        transport.beat = *ppq;
    }

    return transport;
}

HostTransport HostTransport::fromPlayHead (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept
{
    if (! position.hasValue())
        return {};

    return read (position->getBpm(), position->getPpqPosition(), position->getIsPlaying());
}
} // namespace tempo
