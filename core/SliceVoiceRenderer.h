#pragma once

#include "SliceEngine.h"

#include <cmath>
#include <cstdint>

// Per-sample rendering of the four slice voices. Inline, since it runs once
// per voice and sample inside the engine's sample loop.
namespace slicer
{
// s * s with s = sin (clamp (t, 0, 1) * pi / 2), the sine in double. Both
// ends are exact, so they skip the sine.
inline float fadeCurve (double t) noexcept
{
    if (! (t > 0.0))
        return 0.0f;
    if (t >= 1.0)
        return 1.0f;
    const auto s = (float) std::sin (t * juce::MathConstants<double>::halfPi);
    return s * s;
}

// tanh (x) from one exp, as 1 - 2 / (e^2x + 1): within 2e-7 of the exact
// value everywhere (std::tanh on floats is within 1e-7) at about a quarter of
// std::tanh's cost. Near 0, where that form rounds small values away, the odd
// series takes over. A NaN stays a NaN, and the infinities give -1 and 1.
inline float fastTanh (float x) noexcept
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

// What a voice needs of the engine to read its slice.
struct RingView
{
    const std::atomic<float>* left;
    const std::atomic<float>* right;
    int64_t length;
    double flutterStep1; // phase increment of the 6 Hz sine
    double flutterStep2; // phase increment of the 0.9 Hz sine
};

inline RingView ringViewOf (const SliceEngine& engine) noexcept
{
    constexpr auto twoPi = juce::MathConstants<double>::twoPi;
    return { engine.history[0], engine.history[1], (int64_t) engine.ringLength, twoPi * 6.0 / engine.sampleRate,
             twoPi * 0.9 / engine.sampleRate };
}

// One sample of one active voice. Returns false (and leaves the outputs alone)
// when the voice's release ends at this sample.
inline bool renderVoice (SliceVoice& v, const RingView& ring, float& outLeft, float& outRight) noexcept
{
    // Envelope step.
    if (v.releasing)
    {
        v.gain -= v.gainStep;
        if (v.gain <= 0.0f)
        {
            v.active = false;
            return false;
        }
    }
    else if (v.gain < 1.0f)
    {
        v.gain = juce::jmin (v.gain + v.gainStep, 1.0f);
    }

    // Rate, with the flutter's two sines.
    auto r = v.rate;
    if (v.flutterDepth > 0.0f)
    {
        v.flutterPhase1 += ring.flutterStep1;
        v.flutterPhase2 += ring.flutterStep2;
        r = v.rate * (1.0 + (0.012 * std::sin (v.flutterPhase1) + 0.03 * std::sin (v.flutterPhase2)) * v.flutterDepth);
    }

    // Repeat segment: every segment replays the first seg samples of the slice.
    // With one segment the index is always 0 and the division can be skipped.
    const auto seg = v.length / v.repeats;
    const auto lastIndex = v.repeats - 1;
    int index = 0;
    if (lastIndex > 0)
    {
        const auto segmentPosition = std::floor (v.position / seg);
        index = segmentPosition >= (double) lastIndex ? lastIndex : (int) segmentPosition;
    }
    const auto x = v.position - index * seg;
    const auto readOffset = v.reverse ? seg - 1.0 - x : x;

    float g = 1.0f;
    if (v.repeats >= 2)
    {
        if (index > 0)
            g = fadeCurve (x / v.segmentFade);
        if (index < lastIndex)
            g *= fadeCurve ((seg - x) / v.segmentFade);
    }

    // Linear interpolation between two ring samples, both wrapped into the ring.
    const auto p = v.start + readOffset;
    const auto floorP = std::floor (p);
    const auto i0 = (int64_t) floorP;
    const auto frac = (float) (p - floorP);
    auto a = i0;
    if (a < 0 || a >= ring.length) // reads are nearly always within the ring already
    {
        a %= ring.length;
        if (a < 0)
            a += ring.length;
    }
    const auto b = a + 1 == ring.length ? 0 : a + 1;

    const auto leftA = ring.left[a].load (std::memory_order_relaxed);
    const auto rightA = ring.right[a].load (std::memory_order_relaxed);
    auto left = leftA + (ring.left[b].load (std::memory_order_relaxed) - leftA) * frac;
    auto right = rightA + (ring.right[b].load (std::memory_order_relaxed) - rightA) * frac;

    if (v.crushHold >= 1)
    {
        const auto c = v.crushCounter++;
        if (c % v.crushHold == 0)
        {
            v.crushHeldLeft = std::round (left * v.crushLevels) / v.crushLevels;
            v.crushHeldRight = std::round (right * v.crushLevels) / v.crushLevels;
        }
        left = v.crushHeldLeft;
        right = v.crushHeldRight;
    }

    if (v.tapeDrive > 0.0f)
    {
        const auto d = v.tapeDrive;
        left = fastTanh (d * left) * v.tapeNorm;
        right = fastTanh (d * right) * v.tapeNorm;
    }

    if (v.filterMode != 0)
    {
        // Trapezoidal state-variable filter.
        const auto G = v.filterG;
        const auto K = v.filterK;
        const auto a1 = 1.0f / (1.0f + G * K + G * G);
        const bool lowPass = v.filterMode == 1;

        const auto run = [&] (float in, float& s1, float& s2)
        {
            const auto hp = (in - (K + G) * s1 - s2) * a1;
            const auto bp = hp * G + s1;
            s1 = hp * G + bp;
            const auto lp = bp * G + s2;
            s2 = bp * G + lp;
            return lowPass ? lp : hp;
        };

        left = run (left, v.s1Left, v.s2Left);
        right = run (right, v.s1Right, v.s2Right);
    }

    v.position += r;
    if (! v.releasing && v.position >= v.length)
        v.releasing = true;

    float e = 1.0f;
    if (v.gain < 1.0f)
    {
        const auto s = (float) std::sin (juce::jlimit (0.0f, 1.0f, v.gain) * juce::MathConstants<double>::halfPi);
        e = s * s;
    }

    const auto level = g * e;
    outLeft = level * left * v.panLeft;
    outRight = level * right * v.panRight;
    return true;
}

// Renders every active voice, in order 0 to 3, into sample i of the targets.
inline void renderVoices (SliceVoice (&voices)[SliceEngine::numVoices], const RingView& ring,
                          const VoiceTargets& targets, int i) noexcept
{
    for (auto& v : voices)
    {
        if (! v.active)
            continue;

        float outLeft, outRight;
        if (! renderVoice (v, ring, outLeft, outRight))
            continue;

        targets.wetLeft[i] += outLeft;
        targets.wetRight[i] += outRight;
        targets.sendLeft[i] += outLeft * v.reverbSend;
        targets.sendRight[i] += outRight * v.reverbSend;
    }
}
} // namespace slicer
