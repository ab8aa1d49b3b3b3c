/*
 * Builds the fixed demo and test signals from constant pattern tables. Each factory sets up drum
 * settings, seeds its own generator with a fixed or caller-given seed, and renders through a kit.
 * makeDemoSong also adds a bass line into the rendered drums and scales the sum afterwards.
 */
#include "tools/signals/Signals.h"

#include "tools/signals/BassLine.h"
#include "tools/signals/DrumKits.h"
#include "tools/signals/DrumLoop.h"
#include "tools/signals/RandomSources.h"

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

// Hits are listed by drum rather than by time. play sums them, so the order matters only to the
// order of random draws, and with humanise on that changes the sound.
const DrumHit demoBarB[] = { { 0, Drum::kick, 1.0f },      { 7, Drum::kick, 0.7f },       { 8, Drum::kick, 0.9f },
                             { 11, Drum::kick, 0.8f },     { 4, Drum::snare, 1.0f },      { 12, Drum::snare, 1.0f },
                             { 15, Drum::snare, 0.35f },   { 0, Drum::closedHat, 0.8f },  { 2, Drum::closedHat, 0.5f },
                             { 4, Drum::closedHat, 0.8f }, { 6, Drum::closedHat, 0.5f },  { 7, Drum::closedHat, 0.3f },
                             { 8, Drum::closedHat, 0.8f }, { 10, Drum::closedHat, 0.5f }, { 12, Drum::closedHat, 0.8f },
                             { 14, Drum::openHat, 0.6f } };

// Bar C: the hats on every sixteenth, a syncopated kick and an open hat on the
// "and" of two.
const DrumHit demoBarC[] = {
    { 0, Drum::kick, 1.0f },        { 3, Drum::kick, 0.7f },        { 8, Drum::kick, 0.9f },
    { 14, Drum::kick, 0.75f },      { 4, Drum::snare, 1.0f },       { 12, Drum::snare, 1.0f },
    { 0, Drum::closedHat, 0.8f },   { 1, Drum::closedHat, 0.35f },  { 2, Drum::closedHat, 0.55f },
    { 3, Drum::closedHat, 0.35f },  { 4, Drum::closedHat, 0.8f },   { 5, Drum::closedHat, 0.35f },
    { 6, Drum::openHat, 0.6f },     { 8, Drum::closedHat, 0.8f },   { 9, Drum::closedHat, 0.35f },
    { 10, Drum::closedHat, 0.55f }, { 11, Drum::closedHat, 0.35f }, { 12, Drum::closedHat, 0.8f },
    { 13, Drum::closedHat, 0.35f }, { 14, Drum::closedHat, 0.55f }, { 15, Drum::closedHat, 0.35f },
};

// Bar D: a fill, a snare roll rising into the next bar.
const DrumHit demoBarD[] = {
    { 0, Drum::kick, 1.0f },      { 6, Drum::kick, 0.7f },      { 8, Drum::kick, 0.9f },
    { 4, Drum::snare, 1.0f },     { 10, Drum::snare, 0.5f },    { 11, Drum::snare, 0.45f },
    { 12, Drum::snare, 0.7f },    { 13, Drum::snare, 0.6f },    { 14, Drum::snare, 0.85f },
    { 15, Drum::snare, 1.0f },    { 0, Drum::closedHat, 0.8f }, { 2, Drum::closedHat, 0.5f },
    { 4, Drum::closedHat, 0.8f }, { 6, Drum::closedHat, 0.5f }, { 8, Drum::openHat, 0.7f },
};

// The bass: one figure of root, octave and fifth, on a new root every bar.
const BassStep demoBass[] = {
    { 0, 3, 0, 1.0f }, { 3, 2, 0, 0.75f }, { 6, 2, 12, 0.7f },
    { 8, 3, 0, 0.9f }, { 11, 2, 7, 0.7f }, { 14, 2, 12, 0.6f },
};
} // namespace

StereoSignal makeNoise (int numFrames, uint32_t seed)
{
    StereoSignal signal;
    signal.name = "noise";
    signal.left.resize ((size_t) numFrames);
    signal.right.resize ((size_t) numFrames);

    // The right channel's seed comes from the left's through an unsigned multiply-add that wraps
    // modulo 2^32, so one seed fixes both channels.
    Xorshift32 leftNoise (seed), rightNoise (seed * 747796405u + 2891336453u);
    for (size_t i = 0; i < (size_t) numFrames; ++i)
    {
        // Bipolar draws in -1 to 1 are halved to -0.5 to 0.5.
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
    // One bar is repeated for as many bars as numFrames needs, and cut at the end.
    settings.bars = { oneBar };
    settings.peak = 0.7f;

    // A fixed seed; with humanise off, the source feeds only the kit's noise.
    Xorshift32 noise (0x0D12u);
    auto signal = renderDrums (settings, CleanKit(), noise, numFrames);
    signal.name = "drums";
    return signal;
}

StereoSignal makeDemoLoop (double sampleRate, double bpm, int bars, int64_t seed)
{
    DrumLoopSettings settings;
    // A non-positive or NaN rate fails the test and falls back to 44100 Hz; the tempo falls back
    // to 120 bpm the same way.
    settings.sampleRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    settings.bpm = bpm > 0.0 ? bpm : 120.0;
    settings.bars = { demoBarA, demoBarB };
    settings.peak = 0.89f;
    settings.humanise = true;

    Lcg48 random (seed);
    // Bars are clamped to 1 to 64, and since bars alternate A and B, an odd count ends on A.
    auto signal = renderDrumLoop (settings, DrivenKit(), random, std::clamp (bars, 1, 64));
    signal.name = "demo";
    return signal;
}

StereoSignal makeDemoSong (double sampleRate, double bpm, int64_t seed)
{
    DrumLoopSettings drums;
    drums.sampleRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    drums.bpm = bpm > 0.0 ? bpm : 120.0;
    // Eight entries, one per bar of demoSongBars, so each plays once per loop.
    drums.bars = { demoBarA, demoBarB, demoBarA, demoBarC, demoBarA, demoBarB, demoBarC, demoBarD };
    drums.peak = 0.8f;
    drums.humanise = true;

    Lcg48 random (seed);
    auto signal = renderDrumLoop (drums, DrivenKit(), random, demoSongBars);

    // A minor, F, C, G, each for two bars, the last turning on E.
    BassLineSettings bass;
    // The bass takes the drums' corrected rate and tempo, so both share one sixteenth grid.
    bass.sampleRate = drums.sampleRate;
    bass.bpm = drums.bpm;
    bass.pattern = demoBass;
    // MIDI roots, one per bar: 45 is A at 110 Hz, 41 is F, 48 is C, 43 is G, and 40 is the E of
    // the last bar. The eight roots match the eight drum bars.
    bass.roots = { 45, 45, 41, 41, 48, 48, 43, 40 };
    bass.level = 0.35f;
    // Note tails past the end wrap to the start, as the drum tails do.
    addBassLine (bass, signal);

    // The drums were scaled to 0.8 before the bass was added, so the sum is rescaled to 0.89 as a
    // whole.
    scaleToPeak (signal, 0.89f);
    signal.name = "demo song";
    return signal;
}
} // namespace signalgen
