#pragma once

#include "tools/signals/RandomSources.h"
#include "tools/signals/StereoSignal.h"

#include <span>
#include <vector>

// A drum pattern in 4/4 on a sixteenth grid, played by a kit into a stereo
// signal from beat 0 at frame 0, and scaled to a peak level.
namespace signalgen
{
enum class Drum
{
    kick,
    snare,
    closedHat,
    openHat
};

struct DrumHit
{
    int sixteenth; // within the bar
    Drum drum;
    float velocity;
};

using DrumBar = std::span<const DrumHit>;

// How each drum sounds.
class DrumKit
{
public:
    virtual ~DrumKit() = default;

    // How long a hit rings before it is cut off.
    virtual double secondsOf (Drum drum) const = 0;

    // Writes the first left.size() frames of one hit into left and right,
    // drawing one noise value from `random` per frame.
    virtual void render (Drum drum, float velocity, double sampleRate, RandomSource& random, std::span<float> left,
                         std::span<float> right) const = 0;
};

struct DrumLoopSettings
{
    double sampleRate = 48000.0;
    double bpm = 120.0;
    std::vector<DrumBar> bars; // played in turn, round and round
    float peak = 0.7f; // the loudest sample of either channel, after scaling

    // Varies each hit's level (down by up to a tenth) and moves the hats by
    // up to 12 frames either way.
    bool humanise = false;
};

// Scales both channels by one gain so that the loudest sample of either is
// target; a silent signal stays silent.
void scaleToPeak (StereoSignal& signal, float target);

// numFrames of the pattern; a hit that runs past the end is cut there.
StereoSignal renderDrums (const DrumLoopSettings& settings, const DrumKit& kit, RandomSource& random, int numFrames);

// numBars whole bars, at least one frame; tails that run past the end come
// round to the start, so the loop repeats without a seam.
StereoSignal renderDrumLoop (const DrumLoopSettings& settings, const DrumKit& kit, RandomSource& random, int numBars);
} // namespace signalgen
