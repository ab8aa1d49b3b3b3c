#pragma once

#include <array>

// The nine effects, in the order they always appear in: it gives each effect
// its index, its bit in FxFlags, its two parameters ("<id>_chance" and
// "<id>_amt"), its column in the effect matrix and its place in the host
// tool's reports. The IDs are stored in saved states and host projects and
// never change; the labels are what the window shows.
// Plain data, for every layer: the processor, the editor's layout, the host
// tool and the tests read the effects from here.

inline constexpr int numFx = 9;

inline constexpr std::array<const char*, numFx> fxIds { "double", "stretch", "pan",  "reverse", "reverb",
                                                        "filter", "flutter", "tape", "crush" };

// An effect's two parameter IDs are its ID with these endings.
inline constexpr const char* fxChanceSuffix = "_chance";
inline constexpr const char* fxAmountSuffix = "_amt";

inline constexpr std::array<const char*, numFx> fxLabels { "Double", "Stretch", "Pan",        "Reverse", "Reverb",
                                                           "Filter", "Flutter", "Tape Drive", "Bitcrush" };
