/*
 * Turns one block's play-head position into a HostTransport: an absent position, or an absent or
 * non-finite value, keeps the defaults.
 */
#include "HostTransport.h"

#include <cmath>

namespace tempo
{
HostTransport HostTransport::fromPlayHead (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept
{
    HostTransport transport;
    if (! position.hasValue())
        return transport;

    if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite (*bpm))
    {
        transport.hasTempo = true;
        transport.tempo = *bpm;
    }

    // A finite position counts only while the host reports playing; otherwise beat stays 0.
    if (const auto ppq = position->getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq) && position->getIsPlaying())
    {
        transport.playing = true;
        transport.beat = *ppq;
    }

    return transport;
}
} // namespace tempo
