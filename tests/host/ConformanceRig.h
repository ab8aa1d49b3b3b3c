#pragma once

#include "tests/host/HostTestSupport.h"
#include "tools/host/BusLayouts.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The host side of the conformance suite: drives an instance from the built
// bundle block by block, as a DAW's audio callback does, and checks every
// block that comes back. Unlike renderThrough, a block may be empty or longer
// than the size the instance was prepared for, and the play head may report
// anything a host can send.
namespace conformance
{
// Output of inputs within +-1 must stay below this in magnitude.
inline constexpr float outputLimit = 16.0f;

// Empty when every sample of the first numSamples of every channel is finite,
// not subnormal and below outputLimit; otherwise the first offender.
juce::String findBadSample (const juce::AudioBuffer<float>& buffer, int numSamples);

// A play head that reports exactly what it is given, absurd values included,
// or no position at all. Changed between blocks only.
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override;

    bool reportsPosition = true;
    bool reportsTempo = true;
    bool reportsPpq = true;
    double bpm = 120.0;
    double ppq = 0.0;
    bool playing = true;
    bool looping = false;
    double loopStart = 0.0, loopEnd = 4.0;
    juce::int64 timeInSamples = 0;
};

// Test audio within +-1: stretches of full-scale noise, a full-scale sine,
// square bursts, single impulses and long silences (where tails must decay
// without going subnormal), in a fixed order for a seed.
class SignalSource
{
public:
    // Everything, or full-scale noise alone: a steady signal, so that a
    // silent stretch of output is the plug-in's doing.
    enum class Mix
    {
        everything,
        noiseOnly
    };

    explicit SignalSource (juce::int64 seed = 1, Mix mixToPlay = Mix::everything) : random (seed), mix (mixToPlay) {}

    // Fills the first numSamples of every channel; a mono signal feeds them all.
    void fill (juce::AudioBuffer<float>& buffer, int numSamples);

private:
    enum class Kind
    {
        noise,
        sine,
        square,
        impulses,
        silence
    };

    void startSegment();
    float next();

    juce::Random random;
    Mix mix;
    Kind kind = Kind::noise;
    int remaining = 0;
    double phase = 0.0, increment = 0.01;
};

// One instance and what its host keeps for it: a play head that advances with
// the audio, the bus layout, and a buffer that is sized per call (sizing it
// happens on the host's side, never inside the instance).
class Rig
{
public:
    explicit Rig (juce::AudioPluginInstance& instanceToDrive, juce::int64 seed = 1,
                  SignalSource::Mix mix = SignalSource::Mix::everything);
    ~Rig();

    void prepare (double sampleRate, int maximumBlockSize);

    // One block of numSamples (0 allowed) of fresh input; fails with the first
    // bad output sample. The scripted play head moves on by the block when it
    // plays.
    ::testing::AssertionResult process (int numSamples);

    // Plays blocks of the given sizes in turn until at least totalSamples
    // have gone through; stops at the first failure.
    ::testing::AssertionResult play (int totalSamples, const std::vector<int>& blockSizes);

    // Called before every block, for automation and transport changes.
    std::function<void (int blockIndex)> beforeBlock;

    // The host has no play head at all while this is false.
    void usePlayHead (bool shouldUse);

    juce::AudioPluginInstance& instance;
    ScriptedPlayHead playHead;
    double sampleRate = 44100.0;
    int blocksProcessed = 0;

    // Blocks whose output differs from their input: a suite that only ever
    // saw the audio pass through would prove little.
    int blocksAltered = 0;

    // Every pass through the scripted play head's loop that ended with its
    // jump back, with the RMS of the output (all channels) over it.
    std::vector<float> loopPassRms;

private:
    void addToLoopPass (int numSamples);

    double passEnergy = 0.0;
    juce::int64 passValues = 0;
    SignalSource source;
    juce::AudioBuffer<float> buffer, input;
    juce::MidiBuffer midi;
};

// Creating instances scans the bundle once per loader; the suite keeps one.
PluginLoader& loader();
std::unique_ptr<juce::AudioPluginInstance> newInstance (double sampleRate = 44100.0, int blockSize = 512);

// Every parameter the host sees, the plug-in's own, its program and JUCE's bypass.
std::vector<juce::AudioProcessorParameter*> hostedParameters (juce::AudioPluginInstance& instance);

// The normalised values a host may send to a parameter that it treats as a
// list of steps: one per step, at the exact fraction.
std::vector<float> stepValuesOf (const juce::AudioProcessorParameter& parameter);

// A saved host state for program k with the given vary range on every knob
// that takes one, and the vary rate: the plug-in's own state edited as a
// project file would carry it.
juce::MemoryBlock stateWithVary (juce::AudioPluginInstance& instance, int program, double range, int rateIndex);
} // namespace conformance
