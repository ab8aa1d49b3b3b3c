#pragma once

#include "tools/host/TransportPlayHead.h"

#include <cmath>

namespace hosttest
{
// The host tool's transport as many DAWs report it: the song position in
// quarter notes rounded to the nearest tick of their own grid (1920 or 960
// ticks per quarter note), while the audio moves on by exact samples. Zero
// ticks reports the exact position.
class DawPlayHead : public TransportPlayHead
{
public:
    DawPlayHead (double rate, double bpm, int ticksPerQuarterNote) :
        TransportPlayHead (rate, bpm), ticksPerQuarter (ticksPerQuarterNote)
    {
    }

    juce::Optional<PositionInfo> getPosition() const override
    {
        auto info = TransportPlayHead::getPosition();
        if (info.hasValue() && ticksPerQuarter > 0)
            if (const auto exact = info->getPpqPosition(); exact.hasValue())
                info->setPpqPosition (std::round (*exact * ticksPerQuarter) / ticksPerQuarter);
        return info;
    }

private:
    int ticksPerQuarter;
};
} // namespace hosttest
