#pragma once

#include "core/SliceVoice.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cmath>
#include <cstdint>

// Per-sample rendering of the slice voices, one stage per function. Forced
// inline, since it runs once per voice and sample inside the engine's loops.
// The stages keep their arithmetic in a fixed order and precision: the
// engine's output is checked bit for bit.
namespace slicer
{
// s * s with s = sin (clamp (t, 0, 1) * pi / 2), the sine in double. Both
// ends are exact, so they skip the sine.
forcedinline float fadeCurve (double t) noexcept
{
    if (! (t > 0.0))
        return 0.0f;
    if (t >= 1.0)
        return 1.0f;
    const auto sine = (float) std::sin (t * juce::MathConstants<double>::halfPi);
    return sine * sine;
}

// tanh (x) from one exp, as 1 - 2 / (e^2x + 1): within 2e-7 of the exact
// value everywhere (std::tanh on floats is within 1e-7) at about a quarter of
// std::tanh's cost. Near 0, where that form rounds small values away, the odd
// series takes over. A NaN stays a NaN, and the infinities give -1 and 1.
forcedinline float fastTanh (float x) noexcept
{
    const auto x2 = x * x;
    const auto series = x * (1.0f + x2 * (-1.0f / 3.0f + x2 * (2.0f / 15.0f + x2 * (-17.0f / 315.0f))));
    const auto viaExp = 1.0f - 2.0f / (std::exp (2.0f * x) + 1.0f);
    return x2 < 1.0f / 256.0f ? series : viaExp;
}

// Where the voices of one sub-block add their output.
struct VoiceTargets
{
    float* wetLeft;
    float* wetRight;
    float* sendLeft;
    float* sendRight;
};

// What a voice needs to read its slice: the capture ring and the flutter's
// phase steps at the ring's sample rate.
struct RingView
{
    const std::atomic<float>* left;
    const std::atomic<float>* right;
    int64_t length;
    double flutterStep1; // phase increment of the 6 Hz sine
    double flutterStep2; // phase increment of the 0.9 Hz sine
};

inline RingView ringViewOver (const std::atomic<float>* left, const std::atomic<float>* right, int length,
                              double sampleRate) noexcept
{
    constexpr auto twoPi = juce::MathConstants<double>::twoPi;
    return { left, right, (int64_t) length, twoPi * 6.0 / sampleRate, twoPi * 0.9 / sampleRate };
}

struct StereoSample
{
    float left;
    float right;
};

// Moves the fade envelope's gain one sample on: up towards 1 while the voice
// plays, down while it releases. Returns false, and ends the voice, when the
// release is over.
forcedinline bool stepEnvelope (SliceVoice& voice) noexcept
{
    if (voice.releasing)
    {
        voice.gain -= voice.gainStep;
        if (voice.gain <= 0.0f)
        {
            voice.active = false;
            return false;
        }
    }
    else if (voice.gain < 1.0f)
    {
        voice.gain = juce::jmin (voice.gain + voice.gainStep, 1.0f);
    }
    return true;
}

// The playback rate of this sample: the voice's own, wobbled by the
// flutter's two sines while flutter is on. A caller that knows the voice
// has no flutter passes mayFlutter false, and the test goes.
template <bool mayFlutter = true>
forcedinline double rateWithFlutter (SliceVoice& voice, const RingView& ring) noexcept
{
    auto rate = voice.rate;
    if (mayFlutter && voice.flutterDepth > 0.0f)
    {
        voice.flutterPhase1 += ring.flutterStep1;
        voice.flutterPhase2 += ring.flutterStep2;
        const auto wobble = 0.012 * std::sin (voice.flutterPhase1) + 0.03 * std::sin (voice.flutterPhase2);
        rate = voice.rate * (1.0 + wobble * voice.flutterDepth);
    }
    return rate;
}

// Where the play position falls among the voice's repeats: every segment
// replays the first `length` samples of the slice.
struct RepeatSegment
{
    double length; // samples per segment
    int index; // the repeat that plays, 0 to lastIndex
    int lastIndex;
    double offset; // samples into the segment
};

// mayRepeat false: the caller knows the voice plays one segment.
template <bool mayRepeat = true>
forcedinline RepeatSegment repeatSegmentAt (const SliceVoice& voice) noexcept
{
    RepeatSegment segment;
    segment.length = voice.length / voice.repeats;
    segment.lastIndex = voice.repeats - 1;
    segment.index = 0;
    // With one segment the index is always 0 and the division can be skipped.
    // The position is never negative, so truncating the quotient floors it
    // (plain x86-64 has no rounding instruction, and std::floor is a call);
    // and a floored quotient reaches the last index exactly when the
    // quotient does.
    if (mayRepeat && segment.lastIndex > 0)
    {
        const auto segmentsPassed = voice.position / segment.length;
        segment.index = segmentsPassed >= (double) segment.lastIndex ? segment.lastIndex : (int) segmentsPassed;
    }
    segment.offset = voice.position - segment.index * segment.length;
    return segment;
}

// The crossfade between repeats: every segment but the first fades in, every
// one but the last fades out.
template <bool mayRepeat = true>
forcedinline float segmentGain (const SliceVoice& voice, const RepeatSegment& segment) noexcept
{
    float gain = 1.0f;
    if (mayRepeat && voice.repeats >= 2)
    {
        if (segment.index > 0)
            gain = fadeCurve (segment.offset / voice.segmentFade);
        if (segment.index < segment.lastIndex)
            gain *= fadeCurve ((segment.length - segment.offset) / voice.segmentFade);
    }
    return gain;
}

// Samples from the slice's start to read: forwards, or reversed from the
// segment's last sample back.
forcedinline double readOffset (const SliceVoice& voice, const RepeatSegment& segment) noexcept
{
    return voice.reverse ? segment.length - 1.0 - segment.offset : segment.offset;
}

// Linear interpolation between two ring samples, both wrapped into the ring.
forcedinline StereoSample readRing (const RingView& ring, double position) noexcept
{
    // std::floor without the call: the cast truncates towards zero, and a
    // negative fraction (a reversed voice read before its start) steps one
    // down. Exact for the finite positions of a few ring lengths a voice
    // reads at, none of them -0.0 (the sum of a whole-number start and an
    // offset, which is -0.0 only when both are).
    auto first = (int64_t) position;
    auto floorPosition = (double) first;
    if (floorPosition > position)
    {
        floorPosition -= 1.0;
        --first;
    }
    const auto fraction = (float) (position - floorPosition);
    if (first < 0 || first >= ring.length) // reads are nearly always within the ring already
    {
        first %= ring.length;
        if (first < 0)
            first += ring.length;
    }
    const auto second = first + 1 == ring.length ? 0 : first + 1;

    const auto firstLeft = ring.left[first].load (std::memory_order_relaxed);
    const auto firstRight = ring.right[first].load (std::memory_order_relaxed);
    const auto left = firstLeft + (ring.left[second].load (std::memory_order_relaxed) - firstLeft) * fraction;
    const auto right = firstRight + (ring.right[second].load (std::memory_order_relaxed) - firstRight) * fraction;
    return { left, right };
}

// Sample and hold with fewer levels: every crushHold-th sample is rounded to
// steps of 1 / crushLevels and held until the next.
// mayCrushOrTape false, here and in tape: the caller knows the voice does
// neither.
template <bool mayCrushOrTape = true>
forcedinline StereoSample crush (SliceVoice& voice, StereoSample in) noexcept
{
    if (! mayCrushOrTape || voice.crushHold < 1)
        return in;

    const auto sampleIndex = voice.crushCounter++;
    if (sampleIndex % voice.crushHold == 0)
    {
        voice.crushHeldLeft = std::round (in.left * voice.crushLevels) / voice.crushLevels;
        voice.crushHeldRight = std::round (in.right * voice.crushLevels) / voice.crushLevels;
    }
    return { voice.crushHeldLeft, voice.crushHeldRight };
}

// Tape saturation: a soft clip driven harder as the amount rises, scaled by
// the slice's fixed normalisation.
template <bool mayCrushOrTape = true>
forcedinline StereoSample tape (const SliceVoice& voice, StereoSample in) noexcept
{
    if (! mayCrushOrTape || ! (voice.tapeDrive > 0.0f))
        return in;

    const auto drive = voice.tapeDrive;
    return { fastTanh (drive * in.left) * voice.tapeNorm, fastTanh (drive * in.right) * voice.tapeNorm };
}

// The per-slice coefficients of the trapezoidal state-variable filter.
struct FilterCoefficients
{
    float integratorGain; // tan (pi x cutoff / sample rate)
    float damping;
    float normaliser; // 1 / (1 + gain x damping + gain x gain)
    bool lowPass;
};

// One channel of the state-variable filter; state1 and state2 hold its two
// integrators.
forcedinline float filterChannel (float in, float& state1, float& state2,
                                  const FilterCoefficients& coefficients) noexcept
{
    const auto gain = coefficients.integratorGain;
    const auto highPass = (in - (coefficients.damping + gain) * state1 - state2) * coefficients.normaliser;
    const auto bandPass = highPass * gain + state1;
    state1 = highPass * gain + bandPass;
    const auto lowPass = bandPass * gain + state2;
    state2 = bandPass * gain + lowPass;
    return coefficients.lowPass ? lowPass : highPass;
}

// The low- or high-pass filter of a voice whose filter mode is 1 or 2.
forcedinline StereoSample filter (SliceVoice& voice, StereoSample in) noexcept
{
    if (voice.filterMode == 0)
        return in;

    const auto gain = voice.filterG;
    const auto damping = voice.filterK;
    const FilterCoefficients coefficients { gain, damping, 1.0f / (1.0f + gain * damping + gain * gain),
                                            voice.filterMode == 1 };
    const auto left = filterChannel (in.left, voice.s1Left, voice.s2Left, coefficients);
    const auto right = filterChannel (in.right, voice.s1Right, voice.s2Right, coefficients);
    return { left, right };
}

// Moves the read position on by this sample's rate; passing the slice's end
// starts the release.
forcedinline void advancePosition (SliceVoice& voice, double rate) noexcept
{
    voice.position += rate;
    if (! voice.releasing && voice.position >= voice.length)
        voice.releasing = true;
}

// The fade envelope's level: the sine-squared of its linear gain.
forcedinline float envelopeLevel (const SliceVoice& voice) noexcept
{
    float level = 1.0f;
    if (voice.gain < 1.0f)
    {
        const auto sine =
            (float) std::sin (juce::jlimit (0.0f, 1.0f, voice.gain) * juce::MathConstants<double>::halfPi);
        level = sine * sine;
    }
    return level;
}

// Scales a sample by the voice's level and places it with its pan gains.
forcedinline StereoSample pan (const SliceVoice& voice, float level, StereoSample in) noexcept
{
    return { level * in.left * voice.panLeft, level * in.right * voice.panRight };
}

// Adds a voice's output to the wet mix at sampleIndex and, scaled by the
// voice's send, to the reverb's input.
forcedinline void send (const SliceVoice& voice, StereoSample out, const VoiceTargets& targets,
                        int sampleIndex) noexcept
{
    targets.wetLeft[sampleIndex] += out.left;
    targets.wetRight[sampleIndex] += out.right;
    targets.sendLeft[sampleIndex] += out.left * voice.reverbSend;
    targets.sendRight[sampleIndex] += out.right * voice.reverbSend;
}

// One sample of one active voice. Returns false (and leaves out alone) when
// the voice's release ends at this sample.
// mayFlutter, mayRepeat and mayCrushOrTape false leave out what the caller
// knows the voice does not do (flutterDepth 0; one repeat; crushHold 0 and
// tapeDrive 0).
template <bool mayFlutter = true, bool mayRepeat = true, bool mayCrushOrTape = true>
forcedinline bool renderVoice (SliceVoice& voice, const RingView& ring, StereoSample& out) noexcept
{
    if (! stepEnvelope (voice))
        return false;

    const auto rate = rateWithFlutter<mayFlutter> (voice, ring);
    const auto segment = repeatSegmentAt<mayRepeat> (voice);
    const auto crossfade = segmentGain<mayRepeat> (voice, segment);

    auto sample = readRing (ring, voice.start + readOffset (voice, segment));
    sample = crush<mayCrushOrTape> (voice, sample);
    sample = tape<mayCrushOrTape> (voice, sample);
    sample = filter (voice, sample);

    advancePosition (voice, rate);
    out = pan (voice, crossfade * envelopeLevel (voice), sample);
    return true;
}

// Renders samples first to end - 1 of one voice into the targets: the same
// arithmetic as renderVoices, one voice at a time. It works on a local copy
// of the voice, which the stores into the targets cannot touch, so that its
// fields stay in registers and what holds for the whole slice (the segment
// length, the filter's normaliser) is worked out once.
template <bool mayFlutter, bool mayRepeat, bool mayCrushOrTape>
void renderVoiceSpanAs (SliceVoice& voice, const RingView& ringToRead, const VoiceTargets& targets, int first,
                        int end) noexcept
{
    auto local = voice;
    const auto ring = ringToRead;
    float* const wetLeft = targets.wetLeft;
    float* const wetRight = targets.wetRight;
    float* const sendLeft = targets.sendLeft;
    float* const sendRight = targets.sendRight;

    for (int i = first; i < end; ++i)
    {
        StereoSample out;
        if (! renderVoice<mayFlutter, mayRepeat, mayCrushOrTape> (local, ring, out))
            break;
        wetLeft[i] += out.left;
        wetRight[i] += out.right;
        sendLeft[i] += out.left * local.reverbSend;
        sendRight[i] += out.right * local.reverbSend;
    }

    voice = local;
}

template <bool mayFlutter, bool mayRepeat>
void renderVoiceSpanAs (SliceVoice& voice, const RingView& ring, const VoiceTargets& targets, int first, int end,
                        bool crushesOrTapes) noexcept
{
    if (crushesOrTapes)
        renderVoiceSpanAs<mayFlutter, mayRepeat, true> (voice, ring, targets, first, end);
    else
        renderVoiceSpanAs<mayFlutter, mayRepeat, false> (voice, ring, targets, first, end);
}

inline void renderVoiceSpan (SliceVoice& voice, const RingView& ring, const VoiceTargets& targets, int first,
                             int end) noexcept
{
    if (! voice.active)
        return;

    // What the effects do holds for the whole slice: a voice runs a loop
    // compiled without the stages it does not use (the flutter's and the
    // repeats' sines, the tape's and the crush's library calls).
    const bool flutters = voice.flutterDepth > 0.0f;
    const bool repeats = voice.repeats >= 2;
    const bool crushesOrTapes = voice.crushHold >= 1 || voice.tapeDrive > 0.0f;
    if (flutters)
        repeats ? renderVoiceSpanAs<true, true> (voice, ring, targets, first, end, crushesOrTapes)
                : renderVoiceSpanAs<true, false> (voice, ring, targets, first, end, crushesOrTapes);
    else
        repeats ? renderVoiceSpanAs<false, true> (voice, ring, targets, first, end, crushesOrTapes)
                : renderVoiceSpanAs<false, false> (voice, ring, targets, first, end, crushesOrTapes);
}

// Whether the voice, over its next count samples, may read a ring sample
// among the count written from writeStart on. A voice reads behind the
// write position, so sample by sample it would see some of those samples
// new; rendered ahead of the writes it would see them old. The bound is
// wide: the flutter moves the rate by at most 4.2 %, and a few samples
// spare cover the interpolation and the rounding.
inline bool mayReadWhatIsWritten (const SliceVoice& voice, const RingView& ring, int64_t writeStart, int count) noexcept
{
    if (! voice.active)
        return false;

    // Forwards it reads from the start to the start plus the position;
    // reversed, from the segment's end back by as much.
    const auto fastest = voice.flutterDepth > 0.0f ? voice.rate * 1.1 : voice.rate;
    const auto furthest = voice.position + fastest * count + 2.0;
    const auto first = voice.reverse ? voice.start + voice.length / voice.repeats - furthest : voice.start;
    const auto lowest = (int64_t) first - 4;
    const auto highest = (int64_t) (first + furthest) + 4;
    const auto span = highest - lowest + 1;
    if (span + count >= ring.length)
        return true;

    auto readStart = lowest % ring.length;
    if (readStart < 0)
        readStart += ring.length;

    // Both runs start within the ring and are shorter than it: they meet
    // when one starts inside the other, possibly one lap on.
    const auto overlaps = [] (int64_t a, int64_t aLength, int64_t b, int64_t bLength)
    { return a < b + bLength && b < a + aLength; };
    return overlaps (readStart, span, writeStart, count) || overlaps (readStart, span, writeStart + ring.length, count)
           || overlaps (readStart + ring.length, span, writeStart, count);
}

// Renders every active voice, in order, into the targets at sampleIndex.
inline void renderVoices (SliceVoice (&voices)[sliceVoiceCount], const RingView& ring, const VoiceTargets& targets,
                          int sampleIndex) noexcept
{
    for (auto& voice : voices)
    {
        StereoSample out;
        if (voice.active && renderVoice (voice, ring, out))
            send (voice, out, targets, sampleIndex);
    }
}
} // namespace slicer
