/*
 * Renders a bar pattern through a DrumKit. play builds a zeroed signal, renders each hit into
 * reused scratch buffers, sums it in at its onset, and finally scales the result to settings.peak.
 * renderDrums and renderDrumLoop differ only in bar count and whether tails are cut or wrap. One
 * random source feeds, in hit order, the humanise jitter and velocity, then the kit's per-frame
 * noise.
 */
#include "tools/signals/DrumLoop.h"

#include <algorithm>
#include <cmath>

namespace signalgen
{
namespace
{
enum class Ends
{
    cut,
    wrap
};

bool isHat (Drum drum) noexcept { return drum == Drum::closedHat || drum == Drum::openHat; }

double framesPerSixteenth (const DrumLoopSettings& settings) noexcept
{
    return settings.sampleRate * 60.0 / settings.bpm / 4.0;
}

StereoSignal play (const DrumLoopSettings& settings, const DrumKit& kit, RandomSource& random, int numFrames,
                   int numBars, Ends ends)
{
    StereoSignal signal;
    signal.left.assign ((size_t) numFrames, 0.0f);
    signal.right.assign ((size_t) numFrames, 0.0f);

    const auto sixteenth = framesPerSixteenth (settings);
    std::vector<float> hitLeft, hitRight;

    for (int bar = 0; bar < numBars && ! settings.bars.empty(); ++bar)
    {
        for (const auto& hit : settings.bars[(size_t) bar % settings.bars.size()])
        {
            // nextBelow(25) gives 0 to 24, so the shift is -12 to 12 frames.
            const auto jitter = settings.humanise && isHat (hit.drum) ? random.nextBelow (25) - 12 : 0;
            // The humanise factor runs from 0.9 to 1.0 of the written velocity.
            const auto velocity = settings.humanise ? hit.velocity * (0.9f + 0.1f * random.nextUnit()) : hit.velocity;
            // Bar 1, sixteenth 4 at 6000 frames per sixteenth starts at frame 120000; a hat
            // jittered before frame 0 starts at 0.
            const auto onset = std::max (0, (int) std::llround ((bar * 16 + hit.sixteenth) * sixteenth) + jitter);
            auto length = (int) (kit.secondsOf (hit.drum) * settings.sampleRate);
            if (ends == Ends::cut)
            {
                // The humanise draws for a skipped hit have already been made.
                if (onset >= numFrames)
                    continue;
                length = std::min (length, numFrames - onset);
            }

            hitLeft.resize ((size_t) length);
            hitRight.resize ((size_t) length);
            kit.render (hit.drum, velocity, settings.sampleRate, random, hitLeft, hitRight);

            for (int i = 0; i < length; ++i)
            {
                // Only wrap mode can pass the end here, because cut mode has already trimmed
                // length.
                const auto frame = (size_t) ((onset + i) % numFrames);
                signal.left[frame] += hitLeft[(size_t) i];
                signal.right[frame] += hitRight[(size_t) i];
            }
        }
    }

    scaleToPeak (signal, settings.peak);
    return signal;
}
} // namespace

void scaleToPeak (StereoSignal& signal, float target)
{
    float peak = 0.0f;
    for (size_t i = 0; i < signal.left.size(); ++i)
        peak = std::max ({ peak, std::abs (signal.left[i]), std::abs (signal.right[i]) });

    if (peak > 0.0f)
    {
        // A peak of 2.0 and a target of 0.7 give a gain of 0.35.
        const auto gain = target / peak;
        for (size_t i = 0; i < signal.left.size(); ++i)
        {
            signal.left[i] *= gain;
            signal.right[i] *= gain;
        }
    }
}

StereoSignal renderDrums (const DrumLoopSettings& settings, const DrumKit& kit, RandomSource& random, int numFrames)
{
    numFrames = std::max (0, numFrames);
    const auto barFrames = framesPerSixteenth (settings) * 16.0;

    int numBars = 0;
    // Rounds the bar count up: 100000 frames at 96000 frames a bar give 2 bars; 0 frames give
    // none.
    while (numBars * barFrames < numFrames)
        ++numBars;

    return play (settings, kit, random, numFrames, numBars, Ends::cut);
}

StereoSignal renderDrumLoop (const DrumLoopSettings& settings, const DrumKit& kit, RandomSource& random, int numBars)
{
    const auto barFrames = framesPerSixteenth (settings) * 16.0;
    // Keeping at least one frame stops the modulo in play from dividing by zero.
    const auto numFrames = std::max (1, (int) std::llround (barFrames * numBars));
    return play (settings, kit, random, numFrames, numBars, Ends::wrap);
}
} // namespace signalgen
