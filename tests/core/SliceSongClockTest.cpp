#include "tests/core/EngineRig.h"
#include "testsupport/EngineProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace enginetest;

namespace
{
constexpr double rate = 48000.0;
// Blocks shorter than a fade, so that every voice started within one still
// sounds at its end, and not a divisor of a step, so that steps fall inside
// blocks, where a rounded position would move them.
constexpr int blockSize = 30;
constexpr int numBlocks = 12 * stepSamples / blockSize; // twelve steps at the exact tempo
const double exact = exactTempo (rate);
const double tolerance = tempo::SongClock::toleranceBeats (exact); // 240 samples

double beatsOf (int samples) { return samples / (double) samplesPerBeat; }

// A host as the engine sees it, block by block: its tempo, where the song
// really is at the block's start (after any relocation), and the position it
// reports for it (rounded, jittered).
struct HostCase
{
    const char* name;
    std::function<double (int block)> tempoAt;
    std::function<double (int block, double songBeat)> relocate;
    std::function<double (int block, double songBeat)> report;
    std::vector<int> expectedStarts; // empty: where the song's own beat enters each step
    int slack = 0; // samples a start may lie off the expected one
};

const auto steadyTempo = [] (int) { return exact; };
const auto noRelocation = [] (int, double beat) { return beat; };
const auto asItIs = [] (int, double beat) { return beat; };

std::function<double (int, double)> roundedTo (int ticksPerQuarter)
{
    return [ticksPerQuarter] (int, double beat) { return std::round (beat * ticksPerQuarter) / ticksPerQuarter; };
}

// From 16 to 31 samples per 2^18 beats in sixteen stages: 175.8 to 340.6
// bpm, each a tempo at which every beat is a whole number of 2^-18 beats, so
// that the song's own beat is exact at every sample.
double rampTempo (int block) { return 60.0 * rate * (16 + block * 16 / numBlocks) / 262144.0; }

constexpr int numSamples = numBlocks * blockSize;

// The given starts, then one every spacing samples from first on.
std::vector<int> startsFrom (std::initializer_list<int> leading, int first, int spacing = stepSamples)
{
    std::vector<int> starts (leading);
    for (auto start = first; start < numSamples; start += spacing)
        starts.push_back (start);
    return starts;
}

// Plays the engine (4 slices of "1/16" in order, no effect) through the host
// from a fresh preparation and returns the sample at which every slice began.
std::vector<int> sliceStarts (SliceEngine& engine, const HostCase& host)
{
    EXPECT_TRUE (engine.prepare (rate, blockSize));
    const auto settings = plainSettings (rate);
    std::vector<float> left (blockSize), right (blockSize);
    std::set<int> starts;

    double songBeat = 0.0;
    for (int block = 0; block < numBlocks; ++block)
    {
        songBeat = host.relocate (block, songBeat);
        const auto transport = tempo::HostTransport::read (host.tempoAt (block), host.report (block, songBeat), true);

        float* channels[2] = { left.data(), right.data() };
        engine.process (settings, transport, channels, 2, blockSize);
        songBeat += blockSize * transport.tempo / (60.0 * rate);

        // A plain voice's position counts the samples it has played.
        const auto end = (block + 1) * blockSize;
        for (const auto& voice : EngineProbe::voices (engine))
            if (voice.active)
                starts.insert (end - (int) voice.position);
    }

    return { starts.begin(), starts.end() };
}

// Where the song's own beat, as the host moves it, enters each step.
std::vector<int> songSteps (const HostCase& host)
{
    std::vector<int> starts;
    int64_t step = -1;
    double songBeat = 0.0;
    for (int block = 0; block < numBlocks; ++block)
    {
        const auto beatsPerSample = host.tempoAt (block) / (60.0 * rate);
        songBeat = host.relocate (block, songBeat);
        for (int i = 0; i < blockSize; ++i)
            if (const auto s = (int64_t) std::floor ((songBeat + i * beatsPerSample) / 0.25); s != step)
            {
                starts.push_back (block * blockSize + i);
                step = s;
            }
        songBeat += blockSize * beatsPerSample;
    }
    return starts;
}

const HostCase hostCases[] = {
    { "exact positions", steadyTempo, noRelocation, asItIs },
    { "positions rounded to 1/1920 of a beat", steadyTempo, noRelocation, roundedTo (1920) },
    { "positions rounded to 1/960 of a beat", steadyTempo, noRelocation, roundedTo (960) },
    // The clock anchors at the first position, so a jitter counts from there.
    { "positions jittered by just under the tolerance, either way", steadyTempo, noRelocation,
      [] (int block, double beat)
      { return block == 0 ? beat : beat + (block % 2 == 0 ? 0.999 : -0.999) * tolerance; } },
    // Now and then a position just past the tolerance behind the song: a jump
    // back, which starts a slice; the next block's position is a jump forward
    // inside the step, which starts nothing.
    { "positions now and then just beyond the tolerance behind",
      steadyTempo,
      noRelocation,
      [] (int block, double beat) { return block == 50 || block == 300 ? beat - 1.01 * tolerance : beat; },
      { 0, 1500, 4096, 8192, 9000, 12288, 16384, 20480, 24576, 28672, 32768, 36864, 40960, 45056 } },
    // At sample 3000 of step 0, back by half a step: a new slice there, and
    // every later step comes 2048 samples later.
    { "a relocation back by less than a step", steadyTempo,
      [] (int block, double beat) { return block == 100 ? beat - beatsOf (2048) : beat; }, asItIs,
      startsFrom ({ 0, 3000 }, 6144) },
    // At sample 3000, on by an eighth of a step within it: nothing starts
    // there, and the next steps come 512 samples early.
    { "a relocation on by less than a step, within it", steadyTempo,
      [] (int block, double beat) { return block == 100 ? beat + beatsOf (512) : beat; }, asItIs,
      startsFrom ({ 0 }, 3584) },
    // At sample 3600, on by half a step into the next: a slice there.
    { "a relocation on by less than a step, into the next", steadyTempo,
      [] (int block, double beat) { return block == 120 ? beat + beatsOf (2048) : beat; }, asItIs,
      startsFrom ({ 0, 3600 }, 6144) },
    { "a tempo ramp", rampTempo, noRelocation, asItIs },
    // Step 1 began at sample 4096; at 4110 the host doubles the tempo and
    // reports a position 20 samples behind the song, before step 1: the
    // clock anchors there, but the song does not go back into step 0. Steps
    // of 2048 samples follow from that position on.
    { "a new tempo at a position just behind a step already entered",
      [] (int block) { return block < 137 ? exact : 2.0 * exact; }, noRelocation,
      [] (int block, double beat) { return block < 137 ? beat : beat - beatsOf (20); },
      startsFrom ({ 0, 4096 }, 4110 + (8192 - 4090) / 2, 2048) },
    // Each new tempo anchors the clock at a rounded position, up to 1/3840 of
    // a beat (4.3 samples) off; no step starts twice.
    { "a tempo ramp with positions rounded to 1/1920 of a beat", rampTempo, noRelocation, roundedTo (1920), {}, 5 },
};
} // namespace

TEST (SliceSongClock, SlicesStartWhereTheSongIsWhateverTheHostReports)
{
    // One engine for all: a second preparation at the same rate keeps the
    // ring and resets everything else.
    auto engine = std::make_unique<SliceEngine>();
    for (const auto& host : hostCases)
    {
        SCOPED_TRACE (host.name);
        const auto expected = host.expectedStarts.empty() ? songSteps (host) : host.expectedStarts;
        const auto actual = sliceStarts (*engine, host);

        if (actual.size() != expected.size())
        {
            ADD_FAILURE() << "slices began at " << testing::PrintToString (actual);
            continue;
        }
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR (actual[i], expected[i], host.slack) << "slice " << i;
    }
}
