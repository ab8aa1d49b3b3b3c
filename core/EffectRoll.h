#pragma once

#include "core/SliceVoice.h"
#include "core/Tables.h"

#include <array>

namespace slicer
{
// Rolls the nine effects of a freshly reset voice and sets its effect fields
// and pan gains. Draws from the generator in a fixed order: for each effect
// with a chance above 0 one roll, then that effect's extra draws when it is
// rolled. The order is double, stretch, reverse, pan, reverb, filter,
// flutter, tape, crush. Returns the flags of the rolled effects.
FxFlags rollEffects (SliceVoice& voice, const std::array<float, numFx>& chance, const std::array<float, numFx>& amount,
                     double sampleRate, juce::Random& random) noexcept;
} // namespace slicer
