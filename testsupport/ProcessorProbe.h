#pragma once

#include "core/TesselProcessor.h"

// The tests' and the bench's way into a TesselProcessor beyond what a host
// or the editor may do: its engine, writable (the editor gets it read-only),
// the generator of the section randomisers, to seed, and the effect
// parameters the audio thread resolved at construction.
struct ProcessorProbe
{
    static SliceEngine& engine (TesselProcessor& p) noexcept { return p.engine; }
    static juce::Random& diceRandom (TesselProcessor& p) noexcept { return p.diceRandom; }

    static const auto& fxChance (const TesselProcessor& p) noexcept { return p.fxChance; }
    static const auto& fxAmount (const TesselProcessor& p) noexcept { return p.fxAmount; }
    static const auto& fxChanceVaryIndex (const TesselProcessor& p) noexcept { return p.fxChanceVaryIndex; }
    static const auto& fxAmountVaryIndex (const TesselProcessor& p) noexcept { return p.fxAmountVaryIndex; }
};
