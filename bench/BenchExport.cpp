/*
 * Times the slice export at 48 and 96 kHz against a memcpy of the same number of frames. Each
 * benchmark builds its own LongestSlice engine and times a fixed number of iterations by hand. It
 * writes the median in milliseconds into the ExportResult that resultFor keeps for its rate, where
 * the three benchmarks of one rate meet. The WAV export writes into a ScratchFolder that lives
 * only as long as its benchmark.
 */
#include "bench/BenchExport.h"
#include "testsupport/EngineProbe.h"

#include "bench/BenchHarness.h"
#include "core/SliceExport.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace bench
{
namespace
{
// Fixed iteration count of each export benchmark; with nine runs, medianOf returns the fifth
// smallest time.
constexpr int exportRuns = 9;

// An engine whose published window is two slices of half the ring each, the
// second one wrapping round the ring's end, over a ring full of noise.
struct LongestSlice
{
    explicit LongestSlice (double rate)
    {
        // The ring exists only after prepare, so prepare must come before the noise fill. Seed 17
        // gives the same ring content on every run, with samples within -0.9 to 0.9.
        engine.prepare (rate, blockSize);
        juce::Random random (17);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < EngineProbe::ringLength (engine); ++i)
                EngineProbe::history (engine, channel)[i].store (0.9f * (2.0f * random.nextFloat() - 1.0f),
                                                                 std::memory_order_relaxed);

        // Half the ring per slice and two slices, so the window spans the whole ring.
        length = EngineProbe::ringLength (engine) / 2;
        EngineProbe::set (engine.uiCaptureStart, length / 3);
        EngineProbe::set (engine.uiSliceLength, length);
        EngineProbe::set (engine.uiSliceCount, 2);
    }

    // The second slice, the one that wraps.
    static constexpr int index = 1;
    SliceEngine engine;
    int length = 0;
};

// A folder of the bench's own in place of the temporary folder.
struct ScratchFolder
{
    ScratchFolder() { parent.createDirectory(); }
    ~ScratchFolder() { parent.deleteRecursively(); }

    // getNonexistentChildFile picks a name not yet present, so the destructor's recursive delete
    // removes only what the bench made.
    juce::File parent =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("ondrel-bench-export", {});
};

// Finds or appends the entry for a rate by exact comparison, which holds because every caller
// passes the same literals. The reference is used only inside one benchmark, before any later
// push_back could move the vector.
ExportResult& resultFor (double rate)
{
    for (auto& result : results().exports)
        if (result.rate == rate)
            return result;
    results().exports.push_back ({});
    results().exports.back().rate = rate;
    return results().exports.back();
}

// Runs work once per iteration and hands each duration to Google Benchmark as manual time. It
// returns the median in ms: 1 500 000 ns becomes 1.5.
template <typename Work>
double medianMs (benchmark::State& state, Work&& work)
{
    std::vector<int64_t> runNs;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        work();
        const auto ns = nanosecondsBetween (start, Clock::now());
        state.SetIterationTime ((double) ns * 1.0e-9);
        runNs.push_back (ns);
    }
    return medianOf (runNs) / 1.0e6;
}

void runPlainCopy (benchmark::State& state, double rate)
{
    const LongestSlice subject (rate);
    const auto length = (size_t) subject.length;
    // Allocation happens before timing, so only the two copies are measured.
    std::vector<float> left (length, 0.25f), right (length, -0.25f);
    juce::AudioBuffer<float> destination (2, subject.length);

    auto& result = resultFor (rate);
    result.frames = subject.length;
    result.plainCopyMs =
        medianMs (state,
                  [&]
                  {
                      std::memcpy (destination.getWritePointer (0), left.data(), length * sizeof (float));
                      std::memcpy (destination.getWritePointer (1), right.data(), length * sizeof (float));
                      // Makes the copied data count as used, so the memcpy calls are not optimised
                      // away.
                      benchmark::ClobberMemory();
                  });
    state.counters["ms"] = result.plainCopyMs;
}

void runSliceCopy (benchmark::State& state, double rate)
{
    const LongestSlice subject (rate);
    juce::AudioBuffer<float> destination;
    bool copied = true;

    auto& result = resultFor (rate);
    result.sliceCopyMs = medianMs (state,
                                   [&]
                                   {
                                       // copySlice comes first in the &&, so it still runs on
                                       // every iteration after a failure. One failed copy leaves
                                       // copied false, and the label shows it.
                                       copied = subject.engine.copySlice (LongestSlice::index, destination) && copied;
                                       benchmark::ClobberMemory();
                                   });
    state.counters["ms"] = result.sliceCopyMs;
    state.SetLabel (copied ? "copied" : "NOT COPIED");
}

void runExport (benchmark::State& state, double rate)
{
    const LongestSlice subject (rate);
    const ScratchFolder scratch;
    juce::int64 fileBytes = 0;
    bool written = true;

    auto& result = resultFor (rate);
    std::vector<int64_t> runNs;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        // Only the export is timed; the size check and delete below fall outside the span.
        const auto path = sliceexport::exportSlice (subject.engine, LongestSlice::index, scratch.parent);
        const auto ns = nanosecondsBetween (start, Clock::now());
        state.SetIterationTime ((double) ns * 1.0e-9);
        runNs.push_back (ns);

        written = written && path.isNotEmpty();
        // The size kept is the last iteration's; deleting each file makes every iteration write a
        // new one.
        fileBytes = juce::File (path).getSize();
        juce::File (path).deleteFile();
    }

    result.exportMs = medianOf (runNs) / 1.0e6;
    result.fileBytes = fileBytes;
    result.written = written;
    state.counters["ms"] = result.exportMs;
    state.SetLabel (written ? std::to_string (fileBytes) + " bytes" : "NOT WRITTEN");
}
} // namespace

void registerExportBenchmarks()
{
    for (const auto rate : { 48000.0, 96000.0 })
    {
        const auto suffix = std::to_string ((int) rate);
        // Manual time makes the reported figure the one given to SetIterationTime; exportRuns
        // fixes how many runs each median covers.
        benchmark::RegisterBenchmark (("export/plain_copy/" + suffix).c_str(),
                                      [rate] (benchmark::State& state) { runPlainCopy (state, rate); })
            ->UseManualTime()
            ->Iterations (exportRuns)
            ->Unit (benchmark::kMillisecond);
        benchmark::RegisterBenchmark (("export/slice_copy/" + suffix).c_str(),
                                      [rate] (benchmark::State& state) { runSliceCopy (state, rate); })
            ->UseManualTime()
            ->Iterations (exportRuns)
            ->Unit (benchmark::kMillisecond);
        benchmark::RegisterBenchmark (("export/wav_file/" + suffix).c_str(),
                                      [rate] (benchmark::State& state) { runExport (state, rate); })
            ->UseManualTime()
            ->Iterations (exportRuns)
            ->Unit (benchmark::kMillisecond);
    }
}
} // namespace bench
