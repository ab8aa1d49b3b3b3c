#pragma once

#include <array>

// The slice counts that the "slices" parameter chooses from, by its value (the
// choice's index), spelled once. Plain data, for every layer: the processor
// and the engine read the counts from here, the engine, the slice strip, the
// slice export and the host tool the largest of them.
inline constexpr std::array<int, 7> sliceCounts { 2, 3, 4, 6, 8, 12, 16 };

// The most slices a capture window holds: the largest count on offer.
inline constexpr int maxSliceCount = sliceCounts.back();
