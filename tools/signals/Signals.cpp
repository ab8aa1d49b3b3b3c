#include "Signals.h"

#include "DrumKits.h"
#include "DrumLoop.h"
#include "RandomSources.h"

#include <algorithm>

namespace signalgen
{
namespace
{
// One bar, round and round.
const DrumHit oneBar[] {
    { 0, Drum::kick, 1.0f },       { 0, Drum::closedHat, 0.8f },  { 2, Drum::closedHat, 0.5f },
    { 3, Drum::closedHat, 0.3f },  { 4, Drum::snare, 1.0f },      { 4, Drum::closedHat, 0.7f },
    { 6, Drum::kick, 0.7f },       { 6, Drum::closedHat, 0.5f },  { 8, Drum::kick, 0.95f },
    { 8, Drum::closedHat, 0.8f },  { 10, Drum::closedHat, 0.5f }, { 11, Drum::kick, 0.6f },
    { 11, Drum::closedHat, 0.3f }, { 12, Drum::snare, 1.0f },     { 12, Drum::closedHat, 0.7f },
    { 14, Drum::openHat, 0.6f },   { 15, Drum::snare, 0.25f },
};

// Bar A, then bar B with a pickup kick, a ghost snare and an open hat.
const DrumHit demoBarA[] = { { 0, Drum::kick, 1.0f },      { 8, Drum::kick, 0.9f },       { 10, Drum::kick, 0.8f },
                             { 4, Drum::snare, 1.0f },     { 12, Drum::snare, 1.0f },     { 0, Drum::closedHat, 0.8f },
                             { 2, Drum::closedHat, 0.5f }, { 4, Drum::closedHat, 0.8f },  { 6, Drum::closedHat, 0.5f },
                             { 8, Drum::closedHat, 0.8f }, { 10, Drum::closedHat, 0.5f }, { 12, Drum::closedHat, 0.8f },
                             { 14, Drum::closedHat, 0.5f } };

const DrumHit demoBarB[] = { { 0, Drum::kick, 1.0f },      { 7, Drum::kick, 0.7f },       { 8, Drum::kick, 0.9f },
                             { 11, Drum::kick, 0.8f },     { 4, Drum::snare, 1.0f },      { 12, Drum::snare, 1.0f },
                             { 15, Drum::snare, 0.35f },   { 0, Drum::closedHat, 0.8f },  { 2, Drum::closedHat, 0.5f },
                             { 4, Drum::closedHat, 0.8f }, { 6, Drum::closedHat, 0.5f },  { 7, Drum::closedHat, 0.3f },
                             { 8, Drum::closedHat, 0.8f }, { 10, Drum::closedHat, 0.5f }, { 12, Drum::closedHat, 0.8f },
                             { 14, Drum::openHat, 0.6f } };
} // namespace

StereoSignal makeNoise (int numFrames, uint32_t seed)
{
    StereoSignal signal;
    signal.name = "noise";
    signal.left.resize ((size_t) numFrames);
    signal.right.resize ((size_t) numFrames);

    Xorshift32 leftNoise (seed), rightNoise (seed * 747796405u + 2891336453u);
    for (size_t i = 0; i < (size_t) numFrames; ++i)
    {
        signal.left[i] = 0.5f * (float) leftNoise.nextBipolar();
        signal.right[i] = 0.5f * (float) rightNoise.nextBipolar();
    }

    return signal;
}

StereoSignal makeDrumLoop (int numFrames, double sampleRate, double bpm)
{
    DrumLoopSettings settings;
    settings.sampleRate = sampleRate;
    settings.bpm = bpm;
    settings.bars = { oneBar };
    settings.peak = 0.7f;

    Xorshift32 noise (0x0D12u);
    auto signal = renderDrums (settings, CleanKit(), noise, numFrames);
    signal.name = "drums";
    return signal;
}

StereoSignal makeDemoLoop (double sampleRate, double bpm, int bars, int64_t seed)
{
    DrumLoopSettings settings;
    settings.sampleRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    settings.bpm = bpm > 0.0 ? bpm : 120.0;
    settings.bars = { demoBarA, demoBarB };
    settings.peak = 0.89f;
    settings.humanise = true;

    Lcg48 random (seed);
    auto signal = renderDrumLoop (settings, DrivenKit(), random, std::clamp (bars, 1, 64));
    signal.name = "demo";
    return signal;
}
} // namespace signalgen
