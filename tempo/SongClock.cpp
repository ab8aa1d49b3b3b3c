/*
 * Keeps the clock anchored to the host. follow compares each reported position with the clock's
 * own count from its anchor, and either runs on or anchors again. entersNewStep then reads the
 * move follow reported to decide where a step begins.
 */
#include "tempo/SongClock.h"

#include <cmath>

namespace tempo
{
double SongClock::toleranceBeats (double tempo) noexcept
{
    constexpr double seconds = 0.005;
    constexpr double mostBeats = 1.0 / 32.0;
    // Example: at 120 bpm this gives 0.005 * 120 / 60 = 0.01 beats, below the cap; the 1/32 cap
    // takes over from 375 bpm.
    const auto beats = seconds * std::abs (tempo) / 60.0;
    return beats < mostBeats ? beats : mostBeats;
}

void SongClock::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : 48000.0;
    anchored = false;
}

void SongClock::anchorAt (double beat, double tempo) noexcept
{
    anchored = true;
    anchorBeat = beat;
    anchorTempo = tempo;
    // At 120 bpm and 48 kHz this is 120 / 2,880,000, about 1/24000 of a beat per sample.
    beatsPerSample = tempo / (60.0 * sampleRate);
    samplesSinceAnchor = 0;
}

SongClock::Block SongClock::follow (double hostBeat, double hostTempo, int numSamples) noexcept
{
    // Stays started when no anchor exists.
    Block block { hostBeat, Move::started };

    if (anchored)
    {
        const auto clockBeat = anchorBeat + (double) samplesSinceAnchor * beatsPerSample;
        const auto distance = hostBeat - clockBeat;

        // A distance that is not a number (a clock run off to infinity) is a
        // jump, and anchors the clock again.
        if (std::abs (distance) <= toleranceBeats (anchorTempo))
            block = hostTempo == anchorTempo ? Block { clockBeat, Move::continued } : Block { hostBeat, Move::retimed };
        else
            block.move = distance < 0.0 ? Move::jumpedBack : Move::jumpedForward;
    }

    // Every move but continued anchors at the host's position, so the sample count restarts from
    // zero there.
    if (block.move != Move::continued)
        anchorAt (hostBeat, hostTempo);

    // A negative count is ignored so the clock never runs backwards.
    samplesSinceAnchor += numSamples > 0 ? numSamples : 0;
    return block;
}

bool entersNewStep (SongClock::Move move, bool firstSampleOfBlock, int64_t step, int64_t currentStep) noexcept
{
    if (firstSampleOfBlock && move == SongClock::Move::jumpedBack)
        return true;
    if (move == SongClock::Move::retimed && step < currentStep)
        return false;
    return step != currentStep;
}
} // namespace tempo
