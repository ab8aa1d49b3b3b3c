#include "DemoLoop.h"

#include <cmath>

namespace
{
enum class Drum
{
    kick,
    snare,
    closedHat,
    openHat
};

struct Hit
{
    int step; // sixteenth within the bar
    Drum drum;
    float velocity;
};

// Bar A, then bar B with a pickup kick, a ghost snare and an open hat.
const Hit barA[] = { { 0, Drum::kick, 1.0f },      { 8, Drum::kick, 0.9f },       { 10, Drum::kick, 0.8f },
                     { 4, Drum::snare, 1.0f },     { 12, Drum::snare, 1.0f },     { 0, Drum::closedHat, 0.8f },
                     { 2, Drum::closedHat, 0.5f }, { 4, Drum::closedHat, 0.8f },  { 6, Drum::closedHat, 0.5f },
                     { 8, Drum::closedHat, 0.8f }, { 10, Drum::closedHat, 0.5f }, { 12, Drum::closedHat, 0.8f },
                     { 14, Drum::closedHat, 0.5f } };

const Hit barB[] = { { 0, Drum::kick, 1.0f },      { 7, Drum::kick, 0.7f },       { 8, Drum::kick, 0.9f },
                     { 11, Drum::kick, 0.8f },     { 4, Drum::snare, 1.0f },      { 12, Drum::snare, 1.0f },
                     { 15, Drum::snare, 0.35f },   { 0, Drum::closedHat, 0.8f },  { 2, Drum::closedHat, 0.5f },
                     { 4, Drum::closedHat, 0.8f }, { 6, Drum::closedHat, 0.5f },  { 7, Drum::closedHat, 0.3f },
                     { 8, Drum::closedHat, 0.8f }, { 10, Drum::closedHat, 0.5f }, { 12, Drum::closedHat, 0.8f },
                     { 14, Drum::openHat, 0.6f } };

constexpr double twoPi = juce::MathConstants<double>::twoPi;

// Adds one hit at a sample position; left and right gains place it.
void addHit (juce::AudioBuffer<float>& out, int position, Drum drum, float velocity, double sampleRate,
             juce::Random& random)
{
    const auto length = out.getNumSamples();
    auto* left = out.getWritePointer (0);
    auto* right = out.getWritePointer (1);

    const double seconds = drum == Drum::kick ? 0.4 : drum == Drum::snare ? 0.25 : drum == Drum::openHat ? 0.35 : 0.06;
    const int numSamples = (int) (seconds * sampleRate);
    const float pan = drum == Drum::closedHat || drum == Drum::openHat ? 0.3f : 0.0f; // -1 left .. 1 right
    const float leftGain = std::sqrt (0.5f * (1.0f - pan)), rightGain = std::sqrt (0.5f * (1.0f + pan));

    double phase = 0.0;
    double lowState = 0.0, highInput = 0.0, highState = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / sampleRate;
        const double noise = random.nextDouble() * 2.0 - 1.0;
        double sample = 0.0;

        switch (drum)
        {
            case Drum::kick:
            {
                // A falling sine with a short click on top.
                const double frequency = 48.0 + 120.0 * std::exp (-t / 0.03);
                phase += twoPi * frequency / sampleRate;
                sample = std::tanh (1.6 * std::sin (phase) * std::exp (-t / 0.15));
                if (t < 0.003)
                    sample += 0.4 * noise * (1.0 - t / 0.003);
                break;
            }
            case Drum::snare:
            {
                // Two body tones under a burst of brightened noise.
                lowState += 0.3 * (noise - lowState);
                const double body =
                    (std::sin (twoPi * 185.0 * t) + 0.5 * std::sin (twoPi * 330.0 * t)) * std::exp (-t / 0.05);
                sample = 0.55 * body + 0.8 * (noise - lowState) * std::exp (-t / 0.07);
                break;
            }
            case Drum::closedHat:
            case Drum::openHat:
            {
                // Noise through a first-order high-pass, twice differentiated for sizzle.
                highState = 0.9 * (highState + noise - highInput);
                highInput = noise;
                const double decay = drum == Drum::openHat ? 0.12 : 0.015;
                sample = 0.7 * highState * std::exp (-t / decay);
                break;
            }
        }

        const auto value = (float) sample * velocity;
        const auto index = (position + i) % length;
        left[index] += value * leftGain;
        right[index] += value * rightGain;
    }
}
} // namespace

juce::AudioBuffer<float> makeDemoLoop (double sampleRate, double bpm, int bars, juce::int64 seed)
{
    sampleRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    bpm = bpm > 0.0 ? bpm : 120.0;
    bars = juce::jlimit (1, 64, bars);

    const double samplesPerStep = sampleRate * 60.0 / bpm / 4.0;
    const auto length = (int) std::llround (samplesPerStep * 16.0 * bars);

    juce::AudioBuffer<float> loop (2, juce::jmax (1, length));
    loop.clear();

    juce::Random random (seed);

    for (int bar = 0; bar < bars; ++bar)
    {
        const bool second = (bar % 2) == 1;
        const auto* hits = second ? barB : barA;
        const auto count = second ? std::size (barB) : std::size (barA);

        for (size_t h = 0; h < count; ++h)
        {
            // A little level variation, and a little timing play on the hats.
            const auto step = bar * 16 + hits[h].step;
            const bool isHat = hits[h].drum == Drum::closedHat || hits[h].drum == Drum::openHat;
            const auto jitter = isHat ? random.nextInt (25) - 12 : 0;
            const auto position = (int) std::llround (step * samplesPerStep) + jitter;
            const auto velocity = hits[h].velocity * (0.9f + 0.1f * random.nextFloat());
            addHit (loop, juce::jmax (0, position), hits[h].drum, velocity, sampleRate, random);
        }
    }

    const auto peak = loop.getMagnitude (0, loop.getNumSamples());
    if (peak > 0.0f)
        loop.applyGain (0.89f / peak); // about -1 dBFS

    return loop;
}
