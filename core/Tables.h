#pragma once

#include <juce_core/juce_core.h>

#include <array>

#include "common/effects/EffectTable.h"
#include "common/parameters/SliceCountTable.h"

// Constants shared by the processor, the slice engine and the editor. The nine
// effects (EffectTable.h) give each effect its index, its bit in FxFlags and
// its two parameters (ParameterIds.h); the slice counts and the largest of
// them come from SliceCountTable.h.

// Bit i stands for fxIds[i]; bits 9 and above are always 0.
using FxFlags = int;

inline constexpr FxFlags fxFlag (int effectIndex) noexcept { return 1 << effectIndex; }

enum FxIndex
{
    fxDouble = 0,
    fxStretch,
    fxPan,
    fxReverse,
    fxReverb,
    fxFilter,
    fxFlutter,
    fxTape,
    fxCrush
};

// Slice-rate and slice-length choices, and their lengths in quarter notes.
extern const juce::StringArray divisionChoices;
inline constexpr std::array<double, 8> divisionBeats { 0.125, 0.25, 1.0 / 3.0, 0.5, 2.0 / 3.0, 1.0, 2.0, 4.0 };

// Slice-count choices, parallel to the counts they stand for (sliceCounts,
// SliceCountTable.h): each choice's text is its count.
extern const juce::StringArray sliceChoices;

// Boolean property of the parameter state that travels with the saved state.
extern const juce::Identifier darkThemeId;
