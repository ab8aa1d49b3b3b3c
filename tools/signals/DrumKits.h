#pragma once

#include "tools/signals/DrumLoop.h"

namespace signalgen
{
// A light kit: a sine kick with a noise click, a snare of one tone under
// differenced noise, hats of twice-differenced noise; snare and hats a little
// off centre.
class CleanKit final : public DrumKit
{
public:
    double secondsOf (Drum drum) const override;
    void render (Drum drum, float velocity, double sampleRate, RandomSource& random, std::span<float> left,
                 std::span<float> right) const override;
};

// A fuller kit: a saturated kick, a snare of two tones under brightened noise,
// high-passed hats panned a little to the right.
class DrivenKit final : public DrumKit
{
public:
    double secondsOf (Drum drum) const override;
    void render (Drum drum, float velocity, double sampleRate, RandomSource& random, std::span<float> left,
                 std::span<float> right) const override;
};
} // namespace signalgen
