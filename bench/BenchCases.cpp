/*
 * Registers and runs Google Benchmark cases that time the processor and two references block by
 * block. Each process case runs several passes on fresh instances through runPasses, which starts
 * a new pass every `blocks` iterations and reports only the process call as manual time. resultOf
 * then reduces the pass times to fastest-of-passes and all-of-passes statistics and checks that
 * the passes' output checksums match. The reverb and copy references are registered before the
 * process cases and stored in results().references, where each process case looks up the reverb
 * result for its signal. Scaling runs time many instances on one thread and one instance per
 * thread, memory runs count what construction and prepareToPlay take from the heap, and every
 * result is collected in results().
 */
#include "bench/BenchCases.h"
#include "testsupport/EngineProbe.h"
#include "testsupport/ProcessorProbe.h"

#include "bench/BenchExport.h"
#include "testsupport/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <latch>
#include <limits>
#include <thread>

namespace bench
{
namespace
{
// Lowercases the case name and turns spaces into underscores, leaving the prefix and suffix as
// they are. For example, "process", "Everyday Chop" and "drums" give
// "process/everyday_chop/drums"; an empty suffix drops the final slash.
std::string benchmarkName (const std::string& prefix, const std::string& caseName, const std::string& suffix)
{
    auto name = prefix + "/";
    for (const auto c : caseName)
        name += c == ' ' ? '_' : (char) std::tolower ((unsigned char) c);
    return suffix.empty() ? name : name + "/" + suffix;
}

// The slice rate the case runs at, to mark the blocks in which a slice starts.
double stepBeats (TesselProcessor& processor)
{
    // The "freq" parameter holds a choice index. It is clamped so that an out-of-range value picks
    // the first or last division instead of reading past divisionBeats.
    const auto index = (int) processor.apvts.getRawParameterValue ("freq")->load();
    return divisionBeats[(size_t) juce::jlimit (0, (int) divisionBeats.size() - 1, index)];
}

bool blockStartsStep (double firstBeat, double beats, double step) noexcept
{
    // Finds the first step boundary at or after firstBeat and tests whether it falls before the
    // block ends. The epsilon keeps a boundary that firstBeat hits only up to rounding from moving
    // one step later. With step 0.25 and beats 0.02, firstBeat 0.24 gives boundary 0.25 < 0.26, so
    // true; firstBeat 0.26 gives boundary 0.5, so false.
    const auto nextStart = std::ceil (firstBeat / step - 1.0e-9) * step;
    return nextStart < firstBeat + beats;
}

// The published capture window; it changes with every new capture.
int64_t captureMarker (const SliceEngine& engine) noexcept
{
    // Packs the capture start, slice length and slice count into one value by shifts and XOR. It
    // is only compared with the previous value, never unpacked.
    return ((int64_t) engine.uiCaptureStart.load() << 32) ^ ((int64_t) engine.uiSliceLength.load() << 8)
           ^ engine.uiSliceCount.load();
}

double ratioOf (double numerator, double denominator) noexcept
{
    // A zero denominator gives 0 instead of an infinity or NaN.
    return denominator > 0.0 ? numerator / denominator : 0.0;
}

void setBlockCounters (benchmark::State& state, const CaseResult& result)
{
    state.counters["ns/frame"] = result.nsPerFrame;
    state.counters["raw_ns/frame"] = result.rawNsPerFrame;
    // core% is the share of one core the case uses in real time: ns per frame times frames per
    // second, over 1e9 ns. For example, 100 ns/frame at 48000 Hz is 4.8 ms per second, which is
    // 0.48%.
    state.counters["core%"] = result.nsPerFrame * sampleRate / 1.0e9 * 100.0;
    state.counters["worst/med"] = ratioOf (result.stats.worstNs, result.stats.medianNs);
    state.counters["raw_worst/med"] = ratioOf (result.rawStats.worstNs, result.rawStats.medianNs);
    // The label shows the first pass's checksum and is marked when any pass's hash differs from
    // it.
    state.SetLabel (result.checksum + (result.passesAgree ? "" : " PASSES DIFFER"));
}

// Runs `blocks` blocks `passes` times as the iterations of one benchmark, each
// pass on a fresh subject made by startPass(); processBlock() is the timed
// part, blockDone() runs after it, untimed. Returns the time of every block
// of every pass.
template <typename StartPass, typename ProcessBlock, typename BlockDone>
std::vector<std::vector<int64_t>> runPasses (benchmark::State& state, int blocks, StartPass&& startPass,
                                             ProcessBlock&& processBlock, BlockDone&& blockDone)
{
    std::vector<std::vector<int64_t>> passNs;
    // Starting at `blocks` makes the first iteration open a pass. Registration sets the iteration
    // count to caseBlocks times passes, so each pass gets `blocks` timed iterations.
    int block = blocks;

    for (auto _ : state)
    {
        if (block == blocks)
        {
            startPass ((int) passNs.size());
            passNs.emplace_back();
            passNs.back().reserve ((size_t) blocks);
            block = 0;
        }

        const auto start = Clock::now();
        processBlock();
        const auto end = Clock::now();

        const auto ns = nanosecondsBetween (start, end);
        // The cases use UseManualTime, so only the span of processBlock counts toward the reported
        // time.
        state.SetIterationTime ((double) ns * 1.0e-9);
        passNs.back().push_back (ns);
        // blockDone receives the pass index and the block index within the pass. It runs outside
        // the timed span, so finishing one block and loading the next is not measured.
        blockDone ((int) passNs.size() - 1, block);
        ++block;
    }

    return passNs;
}

CaseResult resultOf (const std::string& caseName, const StereoSignal& signal,
                     const std::vector<std::vector<int64_t>>& passNs, const std::vector<char>& captureBlocks,
                     const std::vector<char>& stepBlocks, const std::vector<Checksum>& checksums)
{
    CaseResult result;
    result.caseName = caseName;
    result.signalName = signal.name;
    // stats combine the passes block by block through fastestOfPasses, together with the capture
    // and slice-start flags. rawStats pool every block of every pass with no flags.
    result.stats = summarise (fastestOfPasses (passNs), captureBlocks, stepBlocks);
    result.rawStats = summarise (allOfPasses (passNs), {}, {});
    result.nsPerFrame = result.stats.meanNs / blockSize;
    result.rawNsPerFrame = result.rawStats.meanNs / blockSize;

    // With no checksums, passesAgree keeps the value CaseResult starts with and the checksum text
    // stays empty. Otherwise each pass's hash is compared with the first pass's hash.
    if (! checksums.empty())
    {
        result.checksum = checksums.front().describe();
        for (const auto& checksum : checksums)
            result.passesAgree = result.passesAgree && checksum.hash == checksums.front().hash;
    }

    return result;
}

// What the engine showed after a block of the first pass: the effects of
// the slice that plays and how many voices sound (releasing ones included).
struct EngineSnapshot
{
    int fxFlags = 0;
    int activeVoices = 0;
};

EngineSnapshot snapshotOf (SliceEngine& engine) noexcept
{
    EngineSnapshot snapshot;
    snapshot.fxFlags = engine.uiFxFlags.load();
    for (const auto& voice : EngineProbe::voices (engine))
        snapshot.activeVoices += voice.active ? 1 : 0;
    return snapshot;
}

// Appends one line per block: case, signal, block, each pass's time, the
// fastest, whether the block captured and whether a slice started in it, and
// the engine's state after it.
void writeBlockTimes (const RunLength& run, const std::string& caseName, const StereoSignal& signal,
                      const std::vector<std::vector<int64_t>>& passNs, const std::vector<char>& captureBlocks,
                      const std::vector<char>& stepBlocks, const std::vector<EngineSnapshot>& snapshots)
{
    // Writes nothing when no file is configured or no pass ran.
    if (run.blockTimesFile.empty() || passNs.empty())
        return;

    // Static across every case in the process. The first successful call truncates the file with
    // "w" and writes the header, and later calls append, so one file holds every case of a run.
    // The header's pass columns follow the first written case's pass count.
    static bool headerWritten = false;
    auto* file = std::fopen (run.blockTimesFile.c_str(), headerWritten ? "a" : "w");
    if (file == nullptr)
        return;

    if (! headerWritten)
    {
        std::fprintf (file, "case,signal,block");
        for (size_t pass = 0; pass < passNs.size(); ++pass)
            std::fprintf (file, ",pass%zu_ns", pass + 1);
        std::fprintf (file, ",fastest_ns,capture,slice_start,fx_flags,active_voices\n");
        headerWritten = true;
    }

    const auto fastest = fastestOfPasses (passNs);
    for (size_t block = 0; block < fastest.size(); ++block)
    {
        std::fprintf (file, "%s,%s,%zu", caseName.c_str(), signal.name.c_str(), block);
        for (const auto& pass : passNs)
            std::fprintf (file, ",%lld", block < pass.size() ? (long long) pass[block] : -1ll);
        std::fprintf (file, ",%lld,%d,%d", (long long) fastest[block],
                      block < captureBlocks.size() ? (int) captureBlocks[block] : 0,
                      block < stepBlocks.size() ? (int) stepBlocks[block] : 0);
        const auto snapshot = block < snapshots.size() ? snapshots[block] : EngineSnapshot {};
        // The effect flags are written in hex, padded to three digits.
        std::fprintf (file, ",0x%03x,%d\n", snapshot.fxFlags, snapshot.activeVoices);
    }

    std::fclose (file);
}

void runCase (benchmark::State& state, const CaseSetup& setup, const StereoSignal& signal, const RunLength& run)
{
    const auto blocks = run.caseBlocks();
    // Beats per block are seconds per block times beats per second. For example, 512 frames at
    // 48000 Hz and 120 bpm give 0.01067 s × 2 = 0.0213 beats.
    const auto blockBeats = blockSize / sampleRate * tempo / 60.0;

    std::unique_ptr<Instance> instance;
    std::vector<Checksum> checksums;
    std::vector<char> captureBlocks, stepBlocks;
    std::vector<EngineSnapshot> snapshots;
    int frame = 0;
    int64_t marker = 0;
    double step = 1.0;
    double firstBeat = 0.0;

    // Keeps the finished instance's checksum before destroying it. It runs at the start of every
    // pass and once after the last one.
    const auto finishPass = [&]
    {
        if (instance != nullptr)
            checksums.push_back (instance->checksum);
        instance.reset();
    };

    const auto startPass = [&] (int)
    {
        finishPass();
        instance = std::make_unique<Instance> (setup);
        instance->prepare (sampleRate);
        step = stepBeats (*instance->processor);

        // The warm-up blocks run untimed on the fresh instance, and frame carries on from where
        // the warm-up ended.
        for (frame = 0; frame < run.warmUpBlocks() * blockSize; frame += blockSize)
        {
            instance->load (signal, frame);
            instance->process();
            instance->finishBlock();
        }

        // The marker is taken after the warm-up, so a capture made during the warm-up is not
        // marked on the first timed block. The first timed block is then loaded and its start beat
        // read from the play head.
        marker = captureMarker (instance->processor->getEngine());
        instance->load (signal, frame);
        firstBeat = instance->playHead.ppq();
    };

    const auto blockDone = [&] (int pass, int)
    {
        // Only the first pass records capture flags, slice-start flags and snapshots, which gives
        // one entry per block. Later passes only advance.
        if (pass == 0)
        {
            const auto newMarker = captureMarker (instance->processor->getEngine());
            captureBlocks.push_back (newMarker != marker ? 1 : 0);
            snapshots.push_back (snapshotOf (ProcessorProbe::engine (*instance->processor)));
            marker = newMarker;
            // Uses the firstBeat of the block just processed, read before the update below moves
            // it to the next block.
            stepBlocks.push_back (blockStartsStep (firstBeat, blockBeats, step) ? 1 : 0);
        }

        // Finishes this block and loads the next one here, so the next timed call only processes.
        instance->finishBlock();
        frame += blockSize;
        instance->load (signal, frame);
        firstBeat = instance->playHead.ppq();
    };

    const auto passNs = runPasses (
        state, blocks, startPass, [&] { instance->process(); }, blockDone);
    finishPass();

    const auto result = resultOf (setup.name, signal, passNs, captureBlocks, stepBlocks, checksums);
    setBlockCounters (state, result);
    writeBlockTimes (run, setup.name, signal, passNs, captureBlocks, stepBlocks, snapshots);

    const auto& references = results().references;
    // The x_reverb ratio is set only when the reverb reference for the same signal has already
    // stored a result.
    if (const auto reverb = references.find ("reverb/" + signal.name); reverb != references.end())
        state.counters["x_reverb"] = ratioOf (result.nsPerFrame, reverb->second.nsPerFrame);

    results().cases.push_back (result);
    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
}

void runReverbReference (benchmark::State& state, const StereoSignal& signal, const RunLength& run)
{
    std::unique_ptr<ReverbInstance> reverb;
    std::vector<Checksum> checksums;
    int frame = 0;

    const auto finishPass = [&]
    {
        if (reverb != nullptr)
            checksums.push_back (reverb->checksum);
        reverb.reset();
    };

    const auto startPass = [&] (int)
    {
        finishPass();
        reverb = std::make_unique<ReverbInstance>();

        for (frame = 0; frame < run.warmUpBlocks() * blockSize; frame += blockSize)
        {
            reverb->load (signal, frame);
            reverb->process();
            reverb->finishBlock();
        }

        reverb->load (signal, frame);
    };

    const auto blockDone = [&] (int, int)
    {
        reverb->finishBlock();
        frame += blockSize;
        reverb->load (signal, frame);
    };

    const auto passNs = runPasses (
        state, run.caseBlocks(), startPass, [&] { reverb->process(); }, blockDone);
    finishPass();

    const auto result = resultOf ("bare juce::Reverb", signal, passNs, {}, {}, checksums);
    setBlockCounters (state, result);
    results().references["reverb/" + signal.name] = result;
    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
}

// A block's copy is too short to time alone against the clock's own cost, so
// each iteration copies a group of consecutive blocks.
constexpr int copyGroup = 16;

void runCopyReference (benchmark::State& state, const StereoSignal& signal)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    Checksum checksum;
    int frame = 0;
    int64_t totalNs = 0;

    for (auto _ : state)
    {
        const auto start = Clock::now();
        for (int i = 0; i < copyGroup; ++i)
        {
            // Each block's start frame wraps modulo the signal length, so the copies keep cycling
            // through the signal.
            const auto first = (size_t) ((frame + i * blockSize) % signal.numFrames());
            std::memcpy (buffer.getWritePointer (0), signal.left.data() + first, sizeof (float) * blockSize);
            std::memcpy (buffer.getWritePointer (1), signal.right.data() + first, sizeof (float) * blockSize);
            // Keeps the compiler from dropping or merging the copies, whose result is otherwise
            // read only after the timed span.
            benchmark::ClobberMemory();
        }
        const auto end = Clock::now();

        const auto ns = nanosecondsBetween (start, end);
        state.SetIterationTime ((double) ns * 1.0e-9);
        totalNs += ns;
        // Only the last block of each group reaches the checksum.
        checksum.add (buffer);
        frame += copyGroup * blockSize;
    }

    CaseResult result;
    result.caseName = "memcpy in to out";
    result.signalName = signal.name;
    // Each iteration copies copyGroup blocks, so frames = iterations × 16 × blockSize. With
    // 512-frame blocks, one iteration is 8192 frames.
    result.nsPerFrame = (double) totalNs / ((double) state.iterations() * copyGroup * blockSize);
    result.checksum = checksum.describe();

    state.counters["ns/frame"] = result.nsPerFrame;
    state.counters["core%"] = result.nsPerFrame * sampleRate / 1.0e9 * 100.0;
    results().references["copy/" + signal.name] = result;
    state.SetItemsProcessed ((int64_t) state.iterations() * copyGroup * blockSize);
}

// A subject of the scaling runs: a prepared processor, or a bare reverb.
template <typename Subject>
std::unique_ptr<Subject> makeSubject();

// A processor subject plays the scaling case and is prepared at the sample rate. A reverb subject
// is used without a prepare step.
template <>
std::unique_ptr<Instance> makeSubject<Instance>()
{
    auto instance = std::make_unique<Instance> (scalingCase());
    instance->prepare (sampleRate);
    return instance;
}

template <>
std::unique_ptr<ReverbInstance> makeSubject<ReverbInstance>()
{
    return std::make_unique<ReverbInstance>();
}

template <typename Subject>
const char* subjectName();

template <>
const char* subjectName<Instance>()
{
    return "processor";
}

template <>
const char* subjectName<ReverbInstance>()
{
    return "bare reverb";
}

template <typename Subject>
std::vector<std::unique_ptr<Subject>> makeSubjects (int count)
{
    std::vector<std::unique_ptr<Subject>> subjects;
    for (int i = 0; i < count; ++i)
        subjects.push_back (makeSubject<Subject>());
    return subjects;
}

template <typename Subject>
bool checksumsAgree (const std::vector<std::unique_ptr<Subject>>& subjects)
{
    // Compares every subject's hash with the first subject's hash.
    return std::all_of (subjects.begin(), subjects.end(),
                        [&] (const auto& subject)
                        { return subject->checksum.hash == subjects.front()->checksum.hash; });
}

// Every subject processes each block in turn on this thread, as a host with
// one audio thread does.
template <typename Subject>
void runSequential (benchmark::State& state, int count, const StereoSignal& signal, const RunLength& run)
{
    auto subjects = makeSubjects<Subject> (count);
    int frame = 0;

    // During the warm-up, each block goes through every subject before the next block starts.
    for (int i = 0; i < run.warmUpBlocks(); ++i, frame += blockSize)
        for (auto& subject : subjects)
        {
            subject->load (signal, frame);
            subject->process();
            subject->finishBlock();
        }

    std::vector<int64_t> iterationNs;
    // max_iterations equals the registered Iterations, so the loop below never grows the vector.
    iterationNs.reserve ((size_t) state.max_iterations);

    for (auto _ : state)
    {
        // Loading stays outside the timed span; only the subjects' process calls are timed
        // together.
        for (auto& subject : subjects)
            subject->load (signal, frame);

        const auto start = Clock::now();
        for (auto& subject : subjects)
            subject->process();
        const auto end = Clock::now();

        const auto ns = nanosecondsBetween (start, end);
        state.SetIterationTime ((double) ns * 1.0e-9);
        iterationNs.push_back (ns);

        for (auto& subject : subjects)
            subject->finishBlock();
        frame += blockSize;
    }

    // Every subject does the same work in each block, so the median block of
    // the whole group compares with one subject's median block. The run is cut
    // into stretches and the quietest one counts: a busy machine slows some
    // stretches down, and the quietest is the nearest to the instances' own cost.
    ScalingResult result;
    result.subject = subjectName<Subject>();
    result.mode = "sequential";
    result.instances = count;
    const auto framesPerIteration = (double) blockSize * count;
    // Stretches are scalingBlocks iterations long, at least one. For example, with 8 subjects of
    // 512 frames there are 4096 frames per iteration, and a median iteration of 409600 ns gives
    // 100 ns per frame per instance.
    const auto stretch = (size_t) std::max (1, run.scalingBlocks());
    result.nsPerFrame = std::numeric_limits<double>::max();

    for (size_t first = 0; first < iterationNs.size(); first += stretch)
    {
        const auto last = std::min (iterationNs.size(), first + stretch);
        const std::vector<int64_t> part (iterationNs.begin() + (std::ptrdiff_t) first,
                                         iterationNs.begin() + (std::ptrdiff_t) last);
        result.nsPerFrame = std::min (result.nsPerFrame, medianOf (part) / framesPerIteration);
    }

    result.meanNsPerFrame = summarise (iterationNs, {}, {}).meanNs / framesPerIteration;
    // The sequential mode has no per-thread figure, so the worst-thread value is set to the same
    // number.
    result.worstThreadNsPerFrame = result.nsPerFrame;
    result.outputsAgree = checksumsAgree (subjects);

    state.counters["ns/frame/inst"] = result.nsPerFrame;
    state.counters["mean_ns/frame/inst"] = result.meanNsPerFrame;
    state.SetLabel (result.outputsAgree ? "outputs agree" : "OUTPUTS DIFFER");
    results().scaling.push_back (result);
    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize * count);
}

// One subject per thread, all threads running at once; each thread times its
// own blocks. One iteration is one stretch of the run; the quietest counts.
template <typename Subject>
void runParallel (benchmark::State& state, int count, const StereoSignal& signal, const RunLength& run)
{
    auto subjects = makeSubjects<Subject> (count);
    const auto blocks = run.scalingBlocks();
    // Each thread owns one row of blockNs sized to a stretch, overwritten on every iteration. The
    // frame counts persist across iterations, so each stretch continues the signal where the last
    // one stopped.
    std::vector<std::vector<int64_t>> threadNs ((size_t) count, std::vector<int64_t> ((size_t) blocks, 0));

    std::vector<int> frames ((size_t) count, 0);
    bool warm = false;

    ScalingResult result;
    result.subject = subjectName<Subject>();
    result.mode = "parallel";
    result.instances = count;
    result.nsPerFrame = std::numeric_limits<double>::max();
    double meanSum = 0.0;
    int stretches = 0;

    for (auto _ : state)
    {
        // New latches are made on each iteration. ready waits until every thread has finished its
        // warm-up, and go is released once by the main thread so that all threads start their
        // timed blocks together.
        std::latch ready (count);
        std::latch go (1);
        std::vector<std::thread> threads;

        for (int t = 0; t < count; ++t)
        {
            threads.emplace_back (
                [&, t]
                {
                    auto& subject = *subjects[(size_t) t];
                    auto& frame = frames[(size_t) t];

                    // The warm-up runs only on the first iteration; warm is set after the first
                    // join.
                    for (int i = 0; i < (warm ? 0 : run.warmUpBlocks()); ++i, frame += blockSize)
                    {
                        subject.load (signal, frame);
                        subject.process();
                        subject.finishBlock();
                    }

                    ready.count_down();
                    go.wait();

                    auto& blockNs = threadNs[(size_t) t];
                    for (int i = 0; i < blocks; ++i, frame += blockSize)
                    {
                        subject.load (signal, frame);
                        const auto start = Clock::now();
                        subject.process();
                        blockNs[(size_t) i] = nanosecondsBetween (start, Clock::now());
                        subject.finishBlock();
                    }
                });
        }

        ready.wait();
        const auto start = Clock::now();
        go.count_down();
        for (auto& thread : threads)
            thread.join();
        // The iteration time is the wall time from release to the last join, covering the whole
        // stretch on every thread.
        state.SetIterationTime ((double) nanosecondsBetween (start, Clock::now()) * 1.0e-9);
        warm = true;

        // Averages the per-frame median of each thread and tracks the slowest thread's median. The
        // stretch with the smallest average wins, and its slowest thread is kept with it.
        double medianSum = 0.0, slowest = 0.0;
        for (const auto& blockNs : threadNs)
        {
            const auto median = medianOf (blockNs) / blockSize;
            medianSum += median;
            meanSum += summarise (blockNs, {}, {}).meanNs / blockSize;
            slowest = std::max (slowest, median);
        }

        ++stretches;
        if (medianSum / count < result.nsPerFrame)
        {
            result.nsPerFrame = medianSum / count;
            result.worstThreadNsPerFrame = slowest;
        }
    }

    // Averages the per-frame mean of every thread over every stretch.
    result.meanNsPerFrame = meanSum / (count * std::max (1, stretches));
    result.outputsAgree = checksumsAgree (subjects);

    state.counters["ns/frame/inst"] = result.nsPerFrame;
    state.counters["mean_ns/frame/inst"] = result.meanNsPerFrame;
    state.counters["worst_thread"] = result.worstThreadNsPerFrame;
    state.SetLabel (result.outputsAgree ? "outputs agree" : "OUTPUTS DIFFER");
    results().scaling.push_back (result);
    // Reports the frames of one stretch across all threads.
    state.SetItemsProcessed ((int64_t) blocks * blockSize * count);
}

template <typename Subject>
void registerScaling (const std::string& prefix, const StereoSignal* signal, const RunLength& run)
{
    // Sequential runs get scalingBlocks × stretches iterations, which runSequential cuts into
    // stretches. Parallel runs get one iteration per stretch.
    const auto scalingBlocks = (benchmark::IterationCount) run.scalingBlocks();
    const auto stretches = (benchmark::IterationCount) run.scalingStretches;

    for (const auto count : { 1, 8, 64 })
        benchmark::RegisterBenchmark ((prefix + "/sequential/" + std::to_string (count)).c_str(),
                                      [count, signal, run] (benchmark::State& state)
                                      { runSequential<Subject> (state, count, *signal, run); })
            ->UseManualTime()
            ->Iterations (scalingBlocks * stretches)
            ->Unit (benchmark::kMicrosecond);

    // hardware_concurrency may return 0, so at least one thread is used.
    const auto threads = (int) std::max (1u, std::thread::hardware_concurrency());
    benchmark::RegisterBenchmark ((prefix + "/parallel/" + std::to_string (threads)).c_str(),
                                  [threads, signal, run] (benchmark::State& state)
                                  { runParallel<Subject> (state, threads, *signal, run); })
        ->UseManualTime()
        ->Iterations (stretches)
        ->Unit (benchmark::kMillisecond);
}

// What one instance takes from the heap: its construction, its first
// prepareToPlay at the rate (split into the capture ring and the rest), and
// a second prepareToPlay at the same rate, which should take nothing.
void runMemory (benchmark::State& state, double rate)
{
    MemoryResult result;
    result.rate = rate;
    result.ringLength = SliceEngine::ringLengthFor (rate);

    // One channel of the ring; nothing else the engine holds comes near it.
    const auto ringThreshold = (size_t) result.ringLength * sizeof (float);

    std::unique_ptr<TesselProcessor> processor;
    {
        // Uses the default threshold, so nothing made during construction counts as large.
        ondrel::test::AllocationWindow window;
        processor = std::make_unique<TesselProcessor>();
        const auto tally = window.finish();
        result.constructionBytes = tally.bytes();
        result.constructionCalls = tally.allocations();
        result.heldBytes = tally.heldBytes;
    }

    // Runs before the prepare window opens, so its allocations are not counted in it.
    processor->setRateAndBufferSizeDetails (rate, blockSize);
    {
        ondrel::test::AllocationWindow window (ringThreshold);
        processor->prepareToPlay (rate, blockSize);
        const auto tally = window.finish();
        result.prepareBytes = tally.bytes();
        result.prepareCalls = tally.allocations();
        result.ringBytes = tally.largeBytes;
        // heldBytes adds construction and the first prepareToPlay together.
        result.heldBytes += tally.heldBytes;
        result.ringHeldBytes = tally.largeHeldBytes;
    }

    // The benchmark is registered with one iteration, so this second prepareToPlay at the same
    // rate runs once.
    for (auto _ : state)
    {
        ondrel::test::AllocationWindow window (ringThreshold);
        processor->prepareToPlay (rate, blockSize);
        const auto tally = window.finish();
        result.secondPrepareBytes = tally.bytes();
        result.secondPrepareCalls = tally.allocations();
        result.secondPrepareReleases = tally.releases;
    }

    state.counters["ring_bytes"] = (double) result.ringBytes;
    // The bytes of the first prepareToPlay that are not in large blocks.
    state.counters["other_bytes"] = (double) (result.prepareBytes - result.ringBytes);
    state.counters["held_bytes"] = (double) result.heldBytes;
    state.counters["ctor_bytes"] = (double) result.constructionBytes;
    state.counters["2nd_allocs"] = (double) result.secondPrepareCalls;
    results().memory.push_back (result);
}
} // namespace

std::vector<CaseSetup> standardCases()
{
    std::vector<CaseSetup> cases;
    // Three named programs with -1 in the third field come first, then one case per effect on the
    // Init program with the effect's index.
    for (const auto* name : { "Init", "Everyday Chop", "Chaos" })
        cases.push_back ({ name, findProgram (name), -1 });

    for (int i = 0; i < numFx; ++i)
        cases.push_back ({ std::string ("fx ") + fxIds[(size_t) i], findProgram ("Init"), i });

    return cases;
}

CaseSetup scalingCase() { return { "Everyday Chop", findProgram ("Everyday Chop"), -1 }; }

void registerBenchmarks (const RunLength& run, const std::vector<const StereoSignal*>& signals)
{
    const auto caseBlocks = (benchmark::IterationCount) run.caseBlocks();

    // The references for each signal are registered before any process case, so each process case
    // can find its reverb result. The copy run gets caseBlocks / copyGroup iterations, at least
    // one, to cover about as many frames as one pass.
    for (const auto* signal : signals)
    {
        benchmark::RegisterBenchmark (("reference/reverb/" + signal->name).c_str(),
                                      [signal, run] (benchmark::State& state)
                                      { runReverbReference (state, *signal, run); })
            ->UseManualTime()
            ->Iterations (caseBlocks * run.passes)
            ->Unit (benchmark::kMicrosecond);

        benchmark::RegisterBenchmark (("reference/copy/" + signal->name).c_str(),
                                      [signal] (benchmark::State& state) { runCopyReference (state, *signal); })
            ->UseManualTime()
            ->Iterations (std::max<benchmark::IterationCount> (1, caseBlocks / copyGroup))
            ->Unit (benchmark::kMicrosecond);
    }

    for (const auto& setup : standardCases())
        for (const auto* signal : signals)
            benchmark::RegisterBenchmark (benchmarkName ("process", setup.name, signal->name).c_str(),
                                          [setup, signal, run] (benchmark::State& state)
                                          { runCase (state, setup, *signal, run); })
                ->UseManualTime()
                ->Iterations (caseBlocks * run.passes)
                ->Unit (benchmark::kMicrosecond);

    // The scaling runs play the drum loop; the bare reverb scales on the same
    // machine in the same run, as the yardstick for what the machine itself
    // loses with more instances.
    const auto* drums = signals.back();
    // Uses signals.back() as the drum loop, so signals must not be empty.
    registerScaling<ReverbInstance> ("scaling/reference_reverb", drums, run);
    registerScaling<Instance> ("scaling/processor", drums, run);

    // The memory runs use four rates with one iteration each and do not use manual time.
    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        benchmark::RegisterBenchmark (("memory/prepare/" + std::to_string ((int) rate)).c_str(),
                                      [rate] (benchmark::State& state) { runMemory (state, rate); })
            ->Iterations (1)
            ->Unit (benchmark::kMillisecond);

    registerExportBenchmarks();
}
} // namespace bench
