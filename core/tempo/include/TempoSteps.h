#pragma once

#include <cstdint>

namespace tempo
{
// floor (value) as a 64-bit step index, saturated so that huge or non-finite
// beat positions never overflow. Both clocks that follow the song (the
// slicer's steps and the vary clock's) count their steps with it.
int64_t floorToStep (double value) noexcept;

// The step of stepBeats that a beat lies in, for a clock that counts steps
// sample by sample. Beats are sums and products of rounded doubles, so a
// boundary that falls exactly on a sample (every "1/16" step at 120 bpm and
// 48 kHz) can come out a hair after that sample's beat, and its step would
// start one sample late. A beat within a billionth of a step (and a few
// rounding errors of its own size) before a boundary counts as on it.
int64_t stepContaining (double beat, double stepBeats) noexcept;
} // namespace tempo
