#pragma once

#include "tools/signals/StereoSignal.h"

#include <span>
#include <vector>

// A synth bass on a sixteenth grid in 4/4, added into a stereo signal from
// beat 0 at frame 0: one rhythm pattern, moved to a new root note every bar.
namespace signalgen
{
struct BassStep
{
    int sixteenth; // within the bar
    int sixteenths; // how long the note is held
    int interval; // semitones above the bar's root
    float velocity;
};

struct BassLineSettings
{
    double sampleRate = 48000.0;
    double bpm = 120.0;
    std::span<const BassStep> pattern;
    std::vector<int> roots; // a MIDI note per bar, one bar each in turn
    float level = 0.5f; // the peak of a note at velocity 1
};

// Adds the line, one bar per root, into both channels of the signal; a note
// that rings past the end comes round to the start, so a loop of the same
// number of bars repeats without a seam.
void addBassLine (const BassLineSettings& settings, StereoSignal& signal);
} // namespace signalgen
