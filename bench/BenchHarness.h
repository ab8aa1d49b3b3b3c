#pragma once

#include "core/TesselProcessor.h"
#include "tools/signals/StereoSignal.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bench
{
using signalgen::StereoSignal;

inline constexpr double sampleRate = 48000.0;
inline constexpr double tempo = 120.0;
inline constexpr int blockSize = 512;

// Fixed seeds: every instance of every run makes the same choices.
inline constexpr int64_t sliceSeed = 0x51ce5eed;
inline constexpr uint32_t varySeed = 0x0a1e5eedu;

using Clock = std::chrono::steady_clock;

inline int64_t nanosecondsBetween (Clock::time_point start, Clock::time_point end) noexcept
{
    return std::chrono::duration_cast<std::chrono::nanoseconds> (end - start).count();
}

// A transport that plays at a fixed tempo from sample 0, beat 0, and moves
// on by one block each time the harness tells it to.
class BenchPlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override;

    void advance (int numSamples) noexcept { samplePosition += numSamples; }
    double ppq() const noexcept { return (double) samplePosition / sampleRate * tempo / 60.0; }

private:
    int64_t samplePosition = 0;
};

// What a case sets on a fresh processor: a factory program, optionally
// followed by one effect alone at chance 1 with feedback.
struct CaseSetup
{
    std::string name;
    int program = 0;
    int soloEffect = -1;
};

int findProgram (const char* name);
void configure (TesselProcessor& processor, const CaseSetup& setup);

// FNV-1a over the output bytes and the sum of the absolute output samples.
struct Checksum
{
    uint64_t hash = 0xcbf29ce484222325ull;
    double absSum = 0.0;

    void add (const float* samples, int count) noexcept;
    void add (const juce::AudioBuffer<float>& buffer) noexcept;
    std::string describe() const;
};

// One processor with its own transport, block buffer and output checksum,
// driven the way a host drives it.
class Instance
{
public:
    explicit Instance (const CaseSetup& setup);

    void prepare (double rate);
    void load (const StereoSignal& signal, int frame) noexcept;
    void process() noexcept { processor->processBlock (buffer, midi); }
    void finishBlock() noexcept;

    std::unique_ptr<TesselProcessor> processor;
    BenchPlayHead playHead;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
    Checksum checksum;
};

// The bare reverb reference as a subject of the same runs as an Instance.
class ReverbInstance
{
public:
    ReverbInstance();

    void load (const StereoSignal& signal, int frame) noexcept;
    void process() noexcept;
    void finishBlock() noexcept { checksum.add (buffer); }

    juce::Reverb reverb;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    Checksum checksum;
};

struct BlockStats
{
    double meanNs = 0.0;
    double medianNs = 0.0;
    double worstNs = 0.0;
    int worstBlock = -1;
    double captureMedianNs = 0.0;
    double captureWorstNs = 0.0;
    double stepMedianNs = 0.0;
    int captures = 0;
    int steps = 0;
};

// blockNs: time of each block; captureBlocks / stepBlocks: 1 where the block
// took a new capture / started at least one new slice.
BlockStats summarise (const std::vector<int64_t>& blockNs, const std::vector<char>& captureBlocks,
                      const std::vector<char>& stepBlocks);

double medianOf (std::vector<int64_t> values);

// Per block, the fastest of the passes; and every block of every pass in one list.
std::vector<int64_t> fastestOfPasses (const std::vector<std::vector<int64_t>>& passNs);
std::vector<int64_t> allOfPasses (const std::vector<std::vector<int64_t>>& passNs);

// The figures the final summary is built from; filled by the benchmarks.
struct CaseResult
{
    std::string caseName;
    std::string signalName;
    BlockStats stats; // per block, the fastest of the passes
    BlockStats rawStats; // every block of every pass
    double nsPerFrame = 0.0; // mean over the blocks of each block's fastest pass
    double rawNsPerFrame = 0.0; // mean over every block of every pass
    std::string checksum;
    bool passesAgree = true;
};

struct ScalingResult
{
    std::string subject; // "processor" or "bare reverb"
    std::string mode;
    int instances = 0;
    double nsPerFrame = 0.0; // per instance, from the median block: robust to stalls
    double meanNsPerFrame = 0.0; // per instance, from the mean block
    double worstThreadNsPerFrame = 0.0; // parallel: the slowest thread's median
    bool outputsAgree = true;
};

struct MemoryResult
{
    double rate = 0.0;
    int ringLength = 0;
    uint64_t constructionBytes = 0;
    uint64_t constructionCalls = 0;
    uint64_t prepareBytes = 0;
    uint64_t prepareCalls = 0;
    uint64_t ringBytes = 0;
    int64_t heldBytes = 0; // construction and first prepare, net of releases
    int64_t ringHeldBytes = 0;
    uint64_t secondPrepareBytes = 0;
    uint64_t secondPrepareCalls = 0;
    uint64_t secondPrepareReleases = 0;
};

// The slice export of the longest slice at one rate, each a median of runs.
struct ExportResult
{
    double rate = 0.0;
    int frames = 0;
    double plainCopyMs = 0.0; // memcpy of the same samples (2 x frames floats)
    double sliceCopyMs = 0.0; // SliceEngine::copySlice alone
    double exportMs = 0.0; // the whole export: copy, WAV file written and checked
    juce::int64 fileBytes = 0;
    bool written = false;
};

struct Results
{
    std::map<std::string, CaseResult> references; // key: "reverb/noise", "copy/drums"
    std::vector<CaseResult> cases; // in run order
    std::vector<ScalingResult> scaling;
    std::vector<MemoryResult> memory;
    std::vector<ExportResult> exports;
};

Results& results();

// Seconds of audio in each timed run, and the untimed lead-in before it.
// Each case runs several times on fresh instances: the work of a block is the
// same in every pass, so the fastest pass of each block is its cost without
// what the machine did meanwhile (interrupts, other processes, the host of a
// virtual machine), and a spike of the engine's own shows in every pass.
struct RunLength
{
    int passes = 5;
    double caseSeconds = 20.0;
    double scalingSeconds = 5.0; // per stretch
    int scalingStretches = 3;
    double warmUpSeconds = 0.5;
    std::string blockTimesFile; // CSV of every case's block times, when set

    int caseBlocks() const noexcept { return blocksFor (caseSeconds); }
    int scalingBlocks() const noexcept { return blocksFor (scalingSeconds); }
    int warmUpBlocks() const noexcept { return blocksFor (warmUpSeconds); }

    static int blocksFor (double seconds) noexcept { return (int) (seconds * sampleRate / blockSize + 0.5); }
};
} // namespace bench
