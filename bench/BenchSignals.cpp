/*
 * Generates two test signals deterministically. One is uniform noise from two xorshift32 sources.
 * The other is a drum loop built by summing synthesised hits from a one-bar pattern repeated over
 * the length, then scaling the sum to a peak of 0.7. Every random value comes from NoiseSource, so
 * a given length, rate and tempo always give the same samples.
 */
#include "BenchSignals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bench
{
namespace
{
// xorshift32: tiny, and the same on every platform and library version.
class NoiseSource
{
public:
    // A zero state would stay zero under the shifts, so a zero seed is replaced.
    explicit NoiseSource (uint32_t seed) : state (seed != 0 ? seed : 0x6D2B79F5u) {}

    // Uniform in -1 to 1.
    float next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Divides the 32-bit state by 2^31 and subtracts one: 0 gives -1, and 2^31 gives 0.
        return (float) ((double) state / 2147483648.0 - 1.0);
    }

private:
    uint32_t state;
};

struct Hit
{
    enum Kind
    {
        kick,
        snare,
        closedHat,
        openHat
    };

    // Position in the bar, in sixteenths from 0.
    int sixteenth;
    Kind kind;
    float velocity;
};

// One bar of sixteenths.
const Hit pattern[] {
    { 0, Hit::kick, 1.0f },       { 0, Hit::closedHat, 0.8f },  { 2, Hit::closedHat, 0.5f },
    { 3, Hit::closedHat, 0.3f },  { 4, Hit::snare, 1.0f },      { 4, Hit::closedHat, 0.7f },
    { 6, Hit::kick, 0.7f },       { 6, Hit::closedHat, 0.5f },  { 8, Hit::kick, 0.95f },
    { 8, Hit::closedHat, 0.8f },  { 10, Hit::closedHat, 0.5f }, { 11, Hit::kick, 0.6f },
    { 11, Hit::closedHat, 0.3f }, { 12, Hit::snare, 1.0f },     { 12, Hit::closedHat, 0.7f },
    { 14, Hit::openHat, 0.6f },   { 15, Hit::snare, 0.25f },
};

void addHit (StereoSignal& out, int onset, const Hit& hit, double sampleRate, NoiseSource& noise)
{
    const auto seconds = hit.kind == Hit::kick      ? 0.4
                         : hit.kind == Hit::snare   ? 0.3
                         : hit.kind == Hit::openHat ? 0.35
                                                    : 0.07;
    // Clamped to the frames left after onset, so no write passes the end. For example, a kick
    // lasts 0.4 s, which is 19200 frames at 48 kHz.
    const auto length = std::min ((int) (seconds * sampleRate), out.numFrames() - onset);
    const auto v = hit.velocity;

    double phase = 0.0;
    float previousNoise = 0.0f;
    float previousHigh = 0.0f;

    for (int i = 0; i < length; ++i)
    {
        const auto t = (double) i / sampleRate;
        float left = 0.0f;
        float right = 0.0f;

        switch (hit.kind)
        {
            case Hit::kick:
            {
                // Sine with a falling pitch and a short click on top.
                const auto frequency = 45.0 + 110.0 * std::exp (-t / 0.03);
                // Phase is accumulated sample by sample because the frequency keeps changing; sin
                // of 2*pi*f*t would not follow the falling pitch.
                phase += 2.0 * std::numbers::pi * frequency / sampleRate;
                const auto body = (float) (std::sin (phase) * std::exp (-t / 0.12));
                const auto click = noise.next() * (float) std::exp (-t / 0.002) * 0.2f;
                left = right = 0.9f * v * (body + click);
                break;
            }
            case Hit::snare:
            {
                const auto tone = (float) (std::sin (2.0 * std::numbers::pi * 185.0 * t) * std::exp (-t / 0.05));
                const auto n = noise.next();
                // The first difference of the noise tilts it toward the high end; left and right
                // take it at slightly different levels.
                const auto rattle = (n - previousNoise) * 0.5f * (float) std::exp (-t / 0.09);
                previousNoise = n;
                left = v * (0.35f * tone + 0.5f * rattle);
                right = v * (0.35f * tone + 0.45f * rattle);
                break;
            }
            case Hit::closedHat:
            case Hit::openHat:
            {
                // Twice-differenced noise: mostly the top octaves.
                const auto n = noise.next();
                const auto high = n - previousNoise;
                const auto higher = high - previousHigh;
                previousNoise = n;
                previousHigh = high;
                // The open hat differs from the closed one only in its length and decay time.
                const auto decay = hit.kind == Hit::openHat ? 0.12 : 0.012;
                const auto hat = 0.12f * v * higher * (float) std::exp (-t / decay);
                left = 0.75f * hat;
                right = hat;
                break;
            }
        }

        // Added, not stored, since hits overlap.
        out.left[(size_t) (onset + i)] += left;
        out.right[(size_t) (onset + i)] += right;
    }
}
} // namespace

StereoSignal makeNoise (int numFrames, uint32_t seed)
{
    StereoSignal signal;
    signal.name = "noise";
    signal.left.resize ((size_t) numFrames);
    signal.right.resize ((size_t) numFrames);

    // The right seed is derived from the left, so the two channels differ.
    NoiseSource leftNoise (seed), rightNoise (seed * 747796405u + 2891336453u);
    for (int i = 0; i < numFrames; ++i)
    {
        signal.left[(size_t) i] = 0.5f * leftNoise.next();
        signal.right[(size_t) i] = 0.5f * rightNoise.next();
    }

    return signal;
}

StereoSignal makeDrumLoop (int numFrames, double sampleRate, double bpm)
{
    StereoSignal signal;
    signal.name = "drums";
    signal.left.assign ((size_t) numFrames, 0.0f);
    signal.right.assign ((size_t) numFrames, 0.0f);

    // One source serves every hit, so each hit's noise depends on all the hits before it, and the
    // loop is the same on every run.
    NoiseSource noise (0x0D12u);
    // Frames per sixteenth: 48000 * 60 / 120 / 4 = 6000 at the bench's rate and tempo, so a bar is
    // 96000 frames.
    const auto sixteenth = sampleRate * 60.0 / bpm / 4.0;

    for (int bar = 0;; ++bar)
    {
        const auto barStart = bar * 16.0 * sixteenth;
        if (barStart >= numFrames)
            break;

        for (const auto& hit : pattern)
        {
            // Rounded to the nearest frame, so a fractional sixteenth length does not pull onsets
            // early by truncation.
            const auto onset = (int) std::lround (barStart + hit.sixteenth * sixteenth);
            if (onset < numFrames)
                addHit (signal, onset, hit, sampleRate, noise);
        }
    }

    float peak = 0.0f;
    for (int i = 0; i < numFrames; ++i)
        peak = std::max ({ peak, std::abs (signal.left[(size_t) i]), std::abs (signal.right[(size_t) i]) });

    // A silent loop skips the scaling, which would otherwise divide by zero.
    if (peak > 0.0f)
    {
        const auto gain = 0.7f / peak;
        for (int i = 0; i < numFrames; ++i)
        {
            signal.left[(size_t) i] *= gain;
            signal.right[(size_t) i] *= gain;
        }
    }

    return signal;
}
} // namespace bench
