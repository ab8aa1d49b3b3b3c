#include "tests/ExpectedPresets.h"
#include "tests/host/ConformanceRig.h"
#include "tests/host/HostReadback.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Programs chosen through JUCE's own VST3 hosting while the host plays audio
// in small blocks on its audio thread and turns its message loop, as a
// JUCE-based DAW does: the host must hold each program's values within a
// second, every time.
namespace
{
using presettest::expectedPresets;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;
constexpr int readbackMs = 1000;

// Plays 64-sample blocks through every rig about every 5 ms on a thread of
// its own until it goes. beforeBlock of a rig runs there, before its block.
class AudioThread
{
public:
    explicit AudioThread (std::vector<conformance::Rig*> rigsToPlay) : rigs (std::move (rigsToPlay))
    {
        thread = std::thread (
            [this]
            {
                while (! stop.load())
                {
                    {
                        const std::scoped_lock lock (mutex);
                        for (auto* rig : rigs)
                            if (! rig->process (blockSize))
                                failed = true;
                    }
                    std::this_thread::sleep_for (std::chrono::milliseconds (5));
                }
            });
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    // Runs f between two rounds of blocks.
    template <typename F>
    void betweenBlocks (F&& f)
    {
        const std::scoped_lock lock (mutex);
        f();
    }

    std::atomic<bool> failed { false };

private:
    std::vector<conformance::Rig*> rigs;
    std::mutex mutex;
    std::atomic<bool> stop { false };
    std::thread thread;
};

::testing::AssertionResult stateHoldsProgram (juce::AudioPluginInstance& instance, int program)
{
    const auto xml = hoststate::pluginXml (hosttest::stateOf (instance));
    if (xml == nullptr)
        return ::testing::AssertionFailure() << "no plug-in state";

    const auto& p = expectedPresets[program];
    const auto* mix = xml->getChildByAttribute ("id", "mix");
    const auto* random = xml->getChildByAttribute ("id", "random");
    if (mix == nullptr || random == nullptr || std::abs (mix->getDoubleAttribute ("value") - p.mix) > 1.0e-5
        || std::abs (random->getDoubleAttribute ("value") - p.random) > 1.0e-5)
        return ::testing::AssertionFailure() << "the saved state does not hold program " << program;
    return ::testing::AssertionSuccess();
}
} // namespace

TEST (ProgramsWhilePlaying, TheHostHoldsEachProgramsValuesWithinASecond)
{
    auto instance = conformance::newInstance (sampleRate, blockSize);
    ASSERT_NE (instance, nullptr);
    conformance::Rig rig (*instance);
    rig.prepare (sampleRate, blockSize);

    AudioThread audio ({ &rig });

    // Each a change from the one before; a new instance is on program 1.
    for (const int k : { 3, 0, 8, 2, 7, 4, 5, 6, 1 })
    {
        SCOPED_TRACE (expectedPresets[k].name);
        instance->setCurrentProgram (k);

        const auto preset = readback::ofPreset (expectedPresets[k]);
        const auto start = juce::Time::getMillisecondCounter();
        EXPECT_TRUE (readback::hostEventuallyReads (*instance, preset, readbackMs))
            << "after " << juce::Time::getMillisecondCounter() - start << " ms";
        EXPECT_TRUE (stateHoldsProgram (*instance, k));
    }

    EXPECT_FALSE (audio.failed.load());
}

TEST (ProgramsWhilePlaying, EightInstancesUnderAutomationEndHoldingTheirPrograms)
{
    constexpr int numInstances = 8;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    std::vector<std::unique_ptr<conformance::Rig>> rigs;
    std::vector<conformance::Rig*> toPlay;

    for (int i = 0; i < numInstances; ++i)
    {
        instances.push_back (conformance::newInstance (sampleRate, blockSize));
        ASSERT_NE (instances.back(), nullptr);
        rigs.push_back (std::make_unique<conformance::Rig> (*instances.back(), i + 1));
        rigs.back()->prepare (sampleRate, blockSize);
        toPlay.push_back (rigs.back().get());
    }

    // Automation as a host plays it: now and then a parameter set from the
    // audio thread, the program among them, each to a value the plug-in
    // keeps as it comes (one of a program's), so that the host's view and
    // the plug-in's can be compared exactly.
    std::atomic<bool> automate { true };
    for (int i = 0; i < numInstances; ++i)
    {
        std::vector<std::pair<juce::AudioProcessorParameter*, float>> moves;
        auto& instance = *instances[(size_t) i];
        for (int k = 0; k < 9; ++k)
        {
            moves.emplace_back (readback::programParameter (instance), (float) k / 8.0f);
            for (const auto& e : readback::ofPreset (expectedPresets[k]))
                moves.emplace_back (hosttest::parameter (instance, e.id), e.normalised);
        }

        rigs[(size_t) i]->beforeBlock = [&automate, moves, random = std::make_shared<juce::Random> (17 + i)] (int)
        {
            if (! automate.load() || random->nextInt (3) != 0)
                return;
            const auto& [parameter, value] = moves[(size_t) random->nextInt ((int) moves.size())];
            parameter->setValue (value);
        };
    }

    std::vector<int> programs (numInstances, 1);
    {
        AudioThread audio (toPlay);
        juce::Random random (5);

        // Program changes from the host's message thread meanwhile, at random
        // moments, with the message loop turning in between.
        const auto end = juce::Time::getMillisecondCounter() + 4000;
        while (juce::Time::getMillisecondCounter() < end)
        {
            const auto i = random.nextInt (numInstances);
            instances[(size_t) i]->setCurrentProgram (random.nextInt (9));
            readback::pumpMessagesFor (random.nextInt (40));
        }

        // Automation stops; what the host still has to hand on reaches the
        // plug-in before the last program changes.
        automate = false;
        audio.betweenBlocks ([] {});
        readback::pumpMessagesFor (100);

        // Once the plug-in has told the host, the host shows what it plays.
        for (int i = 0; i < numInstances; ++i)
        {
            SCOPED_TRACE ("instance " + juce::String (i) + " after the automation");
            auto& instance = *instances[(size_t) i];
            EXPECT_TRUE (
                readback::hostEventuallyReads (instance, readback::ofState (hosttest::stateOf (instance)), readbackMs));
        }

        // The last word is a program for each: a change from the one it runs.
        for (int i = 0; i < numInstances; ++i)
        {
            programs[(size_t) i] = (instances[(size_t) i]->getCurrentProgram() + 1 + random.nextInt (8)) % 9;
            instances[(size_t) i]->setCurrentProgram (programs[(size_t) i]);
        }

        for (int i = 0; i < numInstances; ++i)
        {
            SCOPED_TRACE ("instance " + juce::String (i) + ", " + expectedPresets[programs[(size_t) i]].name);
            EXPECT_TRUE (readback::hostEventuallyReads (
                *instances[(size_t) i], readback::ofPreset (expectedPresets[programs[(size_t) i]]), readbackMs));
        }

        EXPECT_FALSE (audio.failed.load());
    }

    for (int i = 0; i < numInstances; ++i)
    {
        SCOPED_TRACE ("instance " + juce::String (i));
        EXPECT_TRUE (stateHoldsProgram (*instances[(size_t) i], programs[(size_t) i]));
        // What the host shows is what the plug-in holds.
        EXPECT_TRUE (readback::hostReads (*instances[(size_t) i],
                                          readback::ofState (hosttest::stateOf (*instances[(size_t) i]))));
    }
}
