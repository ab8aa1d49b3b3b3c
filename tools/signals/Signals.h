#pragma once

#include "tools/signals/StereoSignal.h"

#include <cstdint>

// The generated signals that the bench, the tests and the host tool's demo
// play. Each is the same, sample for sample, in every run.
namespace signalgen
{
// White noise, uniform in -0.5 to 0.5, independent on both sides.
StereoSignal makeNoise (int numFrames, uint32_t seed);

// A one-bar drum loop in 4/4 at the given tempo, starting on beat 0 at frame 0:
// kicks, two snares, closed hats on the eighths with a few sixteenths and an
// open hat at the end of the bar; peak 0.7.
StereoSignal makeDrumLoop (int numFrames, double sampleRate, double bpm);

// The host tool's demo: a fuller kit in 4/4, bar A and then bar B (a pickup
// kick, a ghost snare and an open hat) for 1 to 64 bars, each hit's level and
// the hats' timing varied a little; tails wrap round so the loop repeats
// without a seam; peak about -1 dBFS. The same seed gives the same samples.
StereoSignal makeDemoLoop (double sampleRate, double bpm, int bars, int64_t seed);

constexpr int demoSongBars = 8;

// The demo the host tool renders through the plug-in: demoSongBars bars in
// 4/4 of the same kit, its bars A, B, A, C (sixteenth hats, a syncopated kick),
// A, B, C and D (a snare fill), over a synth bass that moves through A minor,
// F, C and G; tails wrap round so the loop repeats without a seam; peak about
// -1 dBFS. The same seed gives the same samples.
StereoSignal makeDemoSong (double sampleRate, double bpm, int64_t seed);
} // namespace signalgen
