/*
 * Defines two DrumKit implementations, each giving a ring time per drum and synthesising one hit
 * into caller-sized left and right spans. render draws one noise value from the shared source on
 * each frame, whatever the drum, so the number of draws depends only on the span length. Filter
 * and phase state are locals, so each hit starts from rest.
 */
#include "tools/signals/DrumKits.h"

#include <cmath>
#include <numbers>

namespace signalgen
{
namespace
{
constexpr double twoPi = 2.0 * std::numbers::pi;
}

double CleanKit::secondsOf (Drum drum) const
{
    // Kick 0.4 s, snare 0.3 s, open hat 0.35 s; anything else, the closed hat, 0.07 s.
    return drum == Drum::kick ? 0.4 : drum == Drum::snare ? 0.3 : drum == Drum::openHat ? 0.35 : 0.07;
}

void CleanKit::render (Drum drum, float velocity, double sampleRate, RandomSource& random, std::span<float> left,
                       std::span<float> right) const
{
    const auto v = velocity;
    double phase = 0.0;
    float previousNoise = 0.0f;
    float previousHigh = 0.0f;

    for (size_t i = 0; i < left.size(); ++i)
    {
        const auto t = (double) i / sampleRate;
        const auto noise = (float) random.nextBipolar();

        switch (drum)
        {
            case Drum::kick:
            {
                // Sine with a falling pitch and a short click on top.
                const auto frequency = 45.0 + 110.0 * std::exp (-t / 0.03);
                // Phase is accumulated because the frequency changes every frame: it falls from
                // 155 Hz towards 45 Hz, reaching about 85 Hz after 30 ms.
                phase += twoPi * frequency / sampleRate;
                const auto body = (float) (std::sin (phase) * std::exp (-t / 0.12));
                const auto click = noise * (float) std::exp (-t / 0.002) * 0.2f;
                left[i] = right[i] = 0.9f * v * (body + click);
                break;
            }
            case Drum::snare:
            {
                const auto tone = (float) (std::sin (twoPi * 185.0 * t) * std::exp (-t / 0.05));
                // A first difference of the noise leans it towards the highs. The rattle is a
                // little quieter on the right, putting the snare slightly left.
                const auto rattle = (noise - previousNoise) * 0.5f * (float) std::exp (-t / 0.09);
                previousNoise = noise;
                left[i] = v * (0.35f * tone + 0.5f * rattle);
                right[i] = v * (0.35f * tone + 0.45f * rattle);
                break;
            }
            case Drum::closedHat:
            case Drum::openHat:
            {
                // Twice-differenced noise: mostly the top octaves.
                const auto high = noise - previousNoise;
                const auto higher = high - previousHigh;
                previousNoise = noise;
                previousHigh = high;
                const auto decay = drum == Drum::openHat ? 0.12 : 0.012;
                const auto hat = 0.12f * v * higher * (float) std::exp (-t / decay);
                // The left gets three quarters of the right, so the hats sit right of centre.
                left[i] = 0.75f * hat;
                right[i] = hat;
                break;
            }
        }
    }
}

double DrivenKit::secondsOf (Drum drum) const
{
    return drum == Drum::kick ? 0.4 : drum == Drum::snare ? 0.25 : drum == Drum::openHat ? 0.35 : 0.06;
}

void DrivenKit::render (Drum drum, float velocity, double sampleRate, RandomSource& random, std::span<float> left,
                        std::span<float> right) const
{
    // Equal-power placement, -1 left to 1 right.
    const float pan = drum == Drum::closedHat || drum == Drum::openHat ? 0.3f : 0.0f;
    // With pan 0.3 the gains are sqrt(0.35) ≈ 0.59 and sqrt(0.65) ≈ 0.81, whose squares sum to 1;
    // at pan 0 both are about 0.71.
    const float leftGain = std::sqrt (0.5f * (1.0f - pan)), rightGain = std::sqrt (0.5f * (1.0f + pan));

    double phase = 0.0;
    double lowState = 0.0, highInput = 0.0, highState = 0.0;

    for (size_t i = 0; i < left.size(); ++i)
    {
        const auto t = (double) i / sampleRate;
        const auto noise = random.nextBipolar();
        double sample = 0.0;

        switch (drum)
        {
            case Drum::kick:
            {
                // A falling sine, saturated, with a short click on top.
                const auto frequency = 48.0 + 120.0 * std::exp (-t / 0.03);
                phase += twoPi * frequency / sampleRate;
                // The 1.6 drive pushes tanh into soft clipping while the sine is loud, and the
                // clipping eases as it decays.
                sample = std::tanh (1.6 * std::sin (phase) * std::exp (-t / 0.15));
                // The click ramps linearly from 0.4 times the noise down to 0 over 3 ms.
                if (t < 0.003)
                    sample += 0.4 * noise * (1.0 - t / 0.003);
                break;
            }
            case Drum::snare:
            {
                // Two body tones under a burst of brightened noise.
                lowState += 0.3 * (noise - lowState);
                const auto body =
                    (std::sin (twoPi * 185.0 * t) + 0.5 * std::sin (twoPi * 330.0 * t)) * std::exp (-t / 0.05);
                // lowState is a one-pole low-pass of the noise with coefficient 0.3, so noise
                // minus lowState keeps only its higher part.
                sample = 0.55 * body + 0.8 * (noise - lowState) * std::exp (-t / 0.07);
                break;
            }
            case Drum::closedHat:
            case Drum::openHat:
            {
                // Noise through a first-order high-pass.
                highState = 0.9 * (highState + noise - highInput);
                highInput = noise;
                // Time constants of 120 ms for the open hat and 15 ms for the closed one.
                const auto decay = drum == Drum::openHat ? 0.12 : 0.015;
                sample = 0.7 * highState * std::exp (-t / decay);
                break;
            }
        }

        // Velocity scales every drum after the switch, and the pan gains then split the result
        // between the channels.
        const auto value = (float) sample * velocity;
        left[i] = value * leftGain;
        right[i] = value * rightGain;
    }
}
} // namespace signalgen
