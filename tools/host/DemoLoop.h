#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A stereo drum loop in 4/4 (kick, snare, closed and open hats on a
// sixteenth grid), bars long at the given tempo. The same seed gives the same
// samples; tails wrap round so the loop repeats without a seam.
juce::AudioBuffer<float> makeDemoLoop (double sampleRate, double bpm = 120.0, int bars = 2, juce::int64 seed = 1);
