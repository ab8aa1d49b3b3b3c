#pragma once

#include <cstdint>

namespace tempo
{
// The song position at the first sample of each block while the host plays.
//
// Hosts report their position once per block, and many round it: to 1/1920
// or 1/960 of a quarter note, which at 48 kHz and 120 bpm is up to 6 or 12
// samples either way. Taken as it comes, every step would start that far
// off. So the clock anchors at a position the host reported and runs on from
// it by the samples played, at the anchor's tempo, computed from the anchor
// each time so that it never drifts. A reported position within the
// tolerance of the clock is the same play going on and moves nothing; one
// further away is a jump (a loop, a relocation) and anchors the clock there.
// A change of tempo anchors it at the reported position too.
//
// Audio thread only: it allocates nothing and takes no lock.
class SongClock
{
public:
    enum class Move
    {
        started, // the first block after a reset, a stop or a new sample rate
        continued, // the same play going on: the clock's own position
        retimed, // the same play at a new tempo: anchored at the host's position
        jumpedForward,
        jumpedBack // a loop or a relocation to an earlier point
    };

    struct Block
    {
        double beat; // quarter notes at the block's first sample
        Move move;
    };

    // The widest distance between a reported position and the clock that is
    // still the same play: 5 ms of beats at the tempo, more than any host's
    // rounding, but never more than 1/32 of a beat, well below the shortest
    // step either clock counts at any tempo a host reports.
    static double toleranceBeats (double tempo) noexcept;

    // Forgets the anchor; rates that are not positive and finite run as 48 kHz.
    void setSampleRate (double newSampleRate) noexcept;

    // The host stopped (or the owner paused): the next block anchors afresh.
    void forget() noexcept { anchored = false; }

    // A playing block of numSamples that the host places at hostBeat and
    // hostTempo (both finite). The samples count towards the next block.
    Block follow (double hostBeat, double hostTempo, int numSamples) noexcept;

private:
    void anchorAt (double beat, double tempo) noexcept;

    double sampleRate = 48000.0;
    bool anchored = false;
    double anchorBeat = 0.0;
    double anchorTempo = 0.0;
    double beatsPerSample = 0.0;
    int64_t samplesSinceAnchor = 0;
};

// Whether the song has entered a new step at a sample of a block: the step
// index has changed, or the block began with a jump back (a loop), even into
// the step it left. At a new tempo the clock anchors at the host's position,
// which a host that rounds may put just before a boundary already crossed: a
// step back then is that rounding, not a step.
bool entersNewStep (SongClock::Move move, bool firstSampleOfBlock, int64_t step, int64_t currentStep) noexcept;
} // namespace tempo
