#pragma once

#include <cstdint>

namespace tempo
{
// floor (value) as a 64-bit step index, saturated so that huge or non-finite
// beat positions never overflow. The vary clock counts its steps with it,
// the slicer through stepContaining.
int64_t floorToStep (double value) noexcept;

// The step of stepBeats that a beat lies in, for a clock that counts steps
// sample by sample. Beats are sums and products of rounded doubles, so a
// boundary that falls exactly on a sample (every "1/16" step at 120 bpm and
// 48 kHz) can come out a hair after that sample's beat, and its step would
// start one sample late. A beat less than a billionth of a step before a
// boundary counts as on it (far into a song, where the rounding grows with
// the beat, less than a trillionth of its step count).
int64_t stepContaining (double beat, double stepBeats) noexcept;
} // namespace tempo
