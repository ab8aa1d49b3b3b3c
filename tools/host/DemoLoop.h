#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The demo's drum loop (see signalgen::makeDemoLoop) as a JUCE buffer: two
// channels, bars long at the given tempo. The same seed gives the same
// samples; tails wrap round so the loop repeats without a seam.
juce::AudioBuffer<float> makeDemoLoop (double sampleRate, double bpm = 120.0, int bars = 2, juce::int64 seed = 1);

// The demo that `ondrel-host demo` renders (see signalgen::makeDemoSong): eight
// bars of drums and bass, two channels, the same samples for the same seed.
juce::AudioBuffer<float> makeDemoSong (double sampleRate, double bpm = 120.0, juce::int64 seed = 1);

// How many bars makeDemoSong plays.
int demoSongBars();
