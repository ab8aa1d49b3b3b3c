#pragma once

#include "core/SliceEngine.h"
#include "testsupport/EngineProbe.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

// A small harness for driving SliceEngine directly. Its clock puts every
// step on a whole sample: the tempo gives exactly 16384 samples per beat at
// the chosen rate, so beats are multiples of 2^-14 with no rounding anywhere,
// a "1/16" step is 4096 samples, and four slices make a 16384-sample window.
namespace enginetest
{
constexpr int samplesPerBeat = 16384;
constexpr int stepSamples = 4096;
constexpr int slicesPerWindow = 4;
constexpr int windowSamples = slicesPerWindow * stepSamples;
constexpr int fadeSamples = 64;

inline double exactTempo (double sampleRate) { return 60.0 * sampleRate / samplesPerBeat; }

// "1/16" steps and slices, four slices in order, fully wet, no feedback, no
// effect, and a smooth time that gives fades of fadeSamples.
inline SliceSettings plainSettings (double sampleRate)
{
    SliceSettings s;
    s.freqBeats = 0.25;
    s.lengthBeats = 0.25;
    s.sliceCount = slicesPerWindow;
    s.random = 0.0f;
    s.mix = 1.0f;
    s.feedback = 0.0f;
    s.smoothMs = (float) ((fadeSamples + 0.5) * 1000.0 / sampleRate);
    s.chance.fill (0.0f);
    s.amount.fill (0.5f);
    return s;
}

// The centre gain of the pan law, cos (pi / 4) x sqrt (2), in float.
inline float centreGain()
{
    const auto angle = juce::MathConstants<float>::pi / 4.0f;
    return std::cos (angle) * std::sqrt (2.0f);
}

inline std::vector<float> noise (int numSamples, juce::int64 seed, float amplitude = 0.5f)
{
    juce::Random random (seed);
    std::vector<float> samples ((size_t) numSamples);
    for (auto& x : samples)
        x = amplitude * (2.0f * random.nextFloat() - 1.0f);
    return samples;
}

struct Output
{
    std::vector<float> left, right;
};

enum class Clock
{
    hostPlaying,
    hostStopped
};

// Runs the engine over the input in blocks of blockSize (block index) samples.
// A null right channel runs a mono block. With Clock::hostPlaying the host
// plays from beat 0 at the given tempo and reports each block's exact beat.
inline Output run (SliceEngine& engine, const SliceSettings& settings, const std::vector<float>& left,
                   const std::vector<float>* right, double tempo, Clock clock,
                   const std::function<int (int)>& blockSize)
{
    Output out { left, right != nullptr ? *right : std::vector<float>() };
    const auto total = (int) left.size();

    for (int position = 0, block = 0; position < total; ++block)
    {
        const auto n = juce::jlimit (0, total - position, blockSize (block));
        tempo::HostTransport transport;
        transport.tempo = tempo;
        transport.playing = clock == Clock::hostPlaying;
        transport.beat = transport.playing ? position * tempo / (60.0 * EngineProbe::sampleRate (engine)) : 0.0;

        float* channels[2] = { out.left.data() + position, right != nullptr ? out.right.data() + position : nullptr };
        engine.process (settings, transport, channels, right != nullptr ? 2 : 1, n);
        position += n;
    }

    return out;
}

inline std::function<int (int)> fixedBlocks (int size)
{
    return [size] (int) { return size; };
}

// The capture ring's content at an index, as one reads it back.
inline float ringAt (const SliceEngine& engine, int channel, juce::int64 index)
{
    const auto length = (juce::int64) EngineProbe::ringLength (engine);
    const auto wrapped = ((index % length) + length) % length;
    return EngineProbe::history (engine, channel)[wrapped].load (std::memory_order_relaxed);
}

// Brute-force alignment straight from the rule: the offset in [-W, W] with the
// smallest abs (left) + abs (right), ties to the smaller abs (d), then to the
// negative one.
inline int quietestOffset (const SliceEngine& engine, double firstSample)
{
    const auto W = (int) (0.0015 * EngineProbe::sampleRate (engine));
    int best = 0;
    float bestScore = std::numeric_limits<float>::infinity();
    for (int d = -W; d <= W; ++d)
    {
        const auto index = (juce::int64) (firstSample + d);
        const float score = std::abs (ringAt (engine, 0, index)) + std::abs (ringAt (engine, 1, index));
        const bool better = score < bestScore || (score == bestScore && std::abs (d) < std::abs (best))
                            || (score == bestScore && std::abs (d) == std::abs (best) && d < best);
        if (better)
        {
            best = d;
            bestScore = score;
        }
    }
    return best;
}

// The voice that plays unreleased, or nullptr.
inline const SliceVoice* playingVoice (const SliceEngine& engine)
{
    for (const auto& v : EngineProbe::voices (engine))
        if (v.active && ! v.releasing)
            return &v;
    return nullptr;
}

inline int activeVoices (const SliceEngine& engine)
{
    int count = 0;
    for (const auto& v : EngineProbe::voices (engine))
        count += v.active ? 1 : 0;
    return count;
}
} // namespace enginetest
