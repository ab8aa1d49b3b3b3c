#pragma once

#include "core/SliceVoice.h"

#include <atomic>
#include <cstdint>

// The slicer's decisions at a new tempo step that the engine asks for when
// it starts a slice: slice length, fade length, voice choice and alignment.
namespace slicer
{
// index modulo length, in [0, length) for negative indices too.
inline int64_t wrapIndex (int64_t index, int64_t length) noexcept
{
    const auto remainder = index % length;
    return remainder < 0 ? remainder + length : remainder;
}

// Samples per slice for a slice of lengthBeats, bounded so that n slices plus
// one step fit the ring with 2048 samples to spare; never below 64.
int sliceLengthFor (double bpm, double sampleRate, double lengthBeats, double freqBeats, int sliceCount,
                    int ringLength) noexcept;

// Fade length in samples for a smooth time in milliseconds: at least 16, at
// most half the slice (unless that is below 16).
int fadeLengthFor (double smoothMs, double sampleRate, int sliceLength) noexcept;

// Marks every active voice releasing and returns the voice to take: the last
// inactive one, or when all sound the quietest, the earlier on equal gains.
int chooseVoice (SliceVoice (&voices)[sliceVoiceCount]) noexcept;

// The offset in [-halfWidth, halfWidth] whose ring position around
// firstSample has the smallest abs (left) + abs (right); among equal scores
// the one nearest 0, and of -d and +d the negative one.
int alignmentOffset (const std::atomic<float>* left, const std::atomic<float>* right, int ringLength,
                     double firstSample, int halfWidth) noexcept;
} // namespace slicer
