/*
 * Tests how the nine factory programs reach the plug-in and what the host then reads. Most tests
 * create an instance, change values or programs through the test helpers, and compare choice
 * indices and plain values with the expected presets. Smooth is expected to stay untouched by
 * program changes. Values set after a program must not be overwritten once audio starts. The last
 * test changes the program four ways, one of them from a separate audio thread through the
 * conformance rig, and checks that the host ends up reading the preset. Along that audio route it
 * also checks that the host never reads a half-applied mix of old and new values.
 */
#include "tests/ExpectedPresets.h"
#include "tests/host/ConformanceRig.h"
#include "tests/host/HostReadback.h"

#include <atomic>
#include <thread>

namespace
{
using presettest::ExpectedPreset;
using presettest::expectedPresets;

// Compares every program-controlled value with a preset; choices are compared as indices and
// floats as plain values over each parameter's range, with feedback's range ending at 0.95.
void expectProgramValues (juce::AudioPluginInstance& instance, const ExpectedPreset& p)
{
    SCOPED_TRACE (p.name);
    constexpr double tolerance = 1.0e-4;

    EXPECT_EQ (hosttest::choiceIndex (instance, "freq"), p.freq);
    EXPECT_EQ (hosttest::choiceIndex (instance, "lock"), p.lock ? 1 : 0);
    EXPECT_EQ (hosttest::choiceIndex (instance, "length"), p.length);
    EXPECT_EQ (hosttest::choiceIndex (instance, "slices"), p.slices);
    EXPECT_NEAR (hosttest::plainValue (instance, "random", 0, 1), p.random, tolerance);
    EXPECT_NEAR (hosttest::plainValue (instance, "mix", 0, 1), p.mix, tolerance);
    EXPECT_NEAR (hosttest::plainValue (instance, "feedback", 0, 0.95), p.feedback, tolerance);

    // Each of the nine effects contributes a chance and an amount parameter, named by its ID plus
    // "_chance" or "_amt".
    for (int i = 0; i < 9; ++i)
    {
        const juce::String fx (fxIds[i]);
        EXPECT_NEAR (hosttest::plainValue (instance, fx + "_chance", 0, 1), p.chance[i], tolerance) << fx;
        EXPECT_NEAR (hosttest::plainValue (instance, fx + "_amt", 0, 1), p.amount[i], tolerance) << fx;
    }
}
} // namespace

TEST (Programs, TheNineFactoryProgramsInOrder)
{
    auto instance = hosttest::newInstance();
    ASSERT_NE (instance, nullptr);

    ASSERT_EQ (instance->getNumPrograms(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (instance->getProgramName (i), expectedPresets[i].name);
}

// A fresh instance starts on program 1, and smooth is left at its own default instead of being set
// by the program.
TEST (Programs, ANewInstanceIsOnEverydayChopWithSmoothAtItsDefault)
{
    auto instance = hosttest::newInstance();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getCurrentProgram(), 1);
    expectProgramValues (*instance, expectedPresets[1]);
    EXPECT_EQ (hosttest::parameter (*instance, "freq")->getCurrentValueAsText(), "1/8");

    auto* smooth = hosttest::parameter (*instance, "smooth");
    EXPECT_NEAR (smooth->getValue(), smooth->getDefaultValue(), 1.0e-6);
}

TEST (Programs, EachProgramChosenByTheHostSetsItsValues)
{
    auto instance = hosttest::newInstance();
    ASSERT_NE (instance, nullptr);

    // Every step changes program, so each one is applied afresh; values
    // changed in between must not survive.
    for (int k = 0; k < 9; ++k)
    {
        // These values are set before each change, so the check only passes if the program
        // overwrites them.
        hosttest::setPlain (*instance, "random", "0.01");
        hosttest::setPlain (*instance, "pan_amt", "0.02");

        hosttest::chooseProgram (*instance, k);
        EXPECT_EQ (instance->getCurrentProgram(), k);
        expectProgramValues (*instance, expectedPresets[k]);
    }
}

TEST (Programs, SmoothKeepsItsValueAcrossProgramChanges)
{
    auto instance = hosttest::newInstance();
    ASSERT_NE (instance, nullptr);

    hosttest::setPlain (*instance, "smooth", "12");
    // The normalised value is recorded once so that later program changes can be compared against
    // it exactly.
    const auto twelve = hosttest::parameter (*instance, "smooth")->getValue();

    for (const int k : { 0, 8, 3 })
    {
        hosttest::chooseProgram (*instance, k);
        EXPECT_FLOAT_EQ (hosttest::parameter (*instance, "smooth")->getValue(), twelve) << k;
    }

    const auto text = hosttest::parameter (*instance, "smooth")->getCurrentValueAsText();
    // Reading back the shown text confirms the plain value is still 12 ms after three program
    // changes.
    EXPECT_NEAR (*hostedparams::parseNumber (text), 12.0, 1.0e-3);
}

// The program is set before rendering, and the state saved afterwards must still hold that
// program's values and number.
TEST (Programs, AProgramChosenWhileRenderingIsWhatTheStateHolds)
{
    // The saved state comes from the processor's own parameters.
    auto instance = hosttest::newInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (44100.0, 512);

    instance->setCurrentProgram (7);
    TransportPlayHead playHead (44100.0);
    renderThrough (*instance, hosttest::noise (2, 4096), playHead, { 512 });

    const auto xml = hoststate::pluginXml (hosttest::stateOf (*instance));
    ASSERT_NE (xml, nullptr);
    auto* mix = xml->getChildByAttribute ("id", "mix");
    ASSERT_NE (mix, nullptr);
    // 0.8 is the mix that program 7 stores.
    EXPECT_NEAR (mix->getDoubleAttribute ("value"), 0.8, 1.0e-5);
    EXPECT_EQ (instance->getCurrentProgram(), 7);
    instance->releaseResources();
}

// Program 8 is chosen first, then freq and mix are overwritten; every other value must still be
// program 8's.
TEST (Programs, ValuesSetAfterAProgramSurviveRendering)
{
    // The host tool's order: a program, then single values, then audio. The
    // program must not come back over the values once processing starts.
    auto instance = hosttest::newInstance();
    ASSERT_NE (instance, nullptr);

    hosttest::chooseProgram (*instance, 8);
    hosttest::setPlain (*instance, "freq", "1/8");
    hosttest::setPlain (*instance, "mix", "0.5");

    instance->prepareToPlay (44100.0, 512);
    TransportPlayHead playHead (44100.0);
    renderThrough (*instance, hosttest::noise (2, 8192), playHead, { 512 });
    instance->releaseResources();

    // Index 3 of the division list is "1/8", the value set after the program.
    EXPECT_EQ (hosttest::choiceIndex (*instance, "freq"), 3);
    EXPECT_NEAR (hosttest::plainValue (*instance, "mix", 0, 1), 0.5, 1.0e-5);
    EXPECT_NEAR (hosttest::plainValue (*instance, "feedback", 0, 0.95), 0.4, 1.0e-5); // still "Chaos"
    EXPECT_EQ (instance->getCurrentProgram(), 8);

    // What the host shows is what the plug-in holds.
    EXPECT_TRUE (readback::hostReads (*instance, readback::ofState (hosttest::stateOf (*instance))));
}

namespace
{
// The ways a program reaches the plug-in.
enum class ProgramRoute
{
    parameterOnMessageThread,
    parameterOnAudioThread,
    setCurrentProgram,
    // A state saved by another instance on the wanted program is loaded.
    stateLoad
};

// Sets the program parameter from the host's audio thread while it plays, as
// automation does, and runs the host's message loop until the host reads the
// preset. After every message the host reads either the values before the
// change or the preset's, never a mix of both.
void changeOnTheAudioThread (juce::AudioPluginInstance& instance, int program,
                             const std::vector<readback::Expected>& preset)
{
    // The program parameter's normalised value k/8 selects program k of the nine.
    auto* parameter = readback::programParameter (instance);
    ASSERT_NE (parameter, nullptr);

    const auto before = readback::hostValues (instance);
    conformance::Rig rig (instance);
    // A block size of 256 matches the size passed to each process call on the audio thread.
    rig.prepare (44100.0, 256);

    std::atomic<bool> stop { false }, failed { false };
    // The change is made inside the rig's block callback, so it happens on the audio thread
    // between blocks, just before block 4 is processed.
    rig.beforeBlock = [&] (int block)
    {
        if (block == 4)
            parameter->setValue ((float) program / 8.0f);
    };

    std::thread audio (
        [&]
        {
            // Blocks keep coming, about 2 ms apart, until the main thread says stop or a block
            // fails; a failure also ends the loop.
            while (! stop && ! failed)
            {
                failed = ! rig.process (256);
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });

    bool sawMix = false;
    // The predicate ends the message pump once the host reads the preset; the limit of 5000 is
    // passed to pumpMessagesUntil.
    const auto readsPreset = [&] { return (bool) readback::hostReads (instance, preset); };
    const auto arrived =
        readback::pumpMessagesUntil (readsPreset, 5000,
                                     [&]
                                     {
                                         // After each message, host values that differ from those
                                         // before the change but are not yet the preset count as a
                                         // mix.
                                         if (readback::hostValues (instance) != before && ! readsPreset())
                                             sawMix = true;
                                     });

    // The audio thread is stopped and joined before releaseResources, so no block is processed on
    // a released instance.
    stop = true;
    audio.join();
    instance.releaseResources();

    // On timeout, the readback's message says which values differ from the preset.
    EXPECT_TRUE (arrived) << readback::hostReads (instance, preset).message();
    EXPECT_FALSE (sawMix);
    EXPECT_FALSE (failed);
}
} // namespace

// Each of the four routes runs on its own fresh instance and then walks through every program.
TEST (Programs, TheHostReadsThePresetHoweverTheProgramChanges)
{
    struct Case
    {
        const char* name;
        ProgramRoute route;
    };

    const Case cases[] = {
        { "program parameter on the message thread", ProgramRoute::parameterOnMessageThread },
        { "program parameter on the audio thread", ProgramRoute::parameterOnAudioThread },
        { "setCurrentProgram", ProgramRoute::setCurrentProgram },
        { "a state saved on the program", ProgramRoute::stateLoad },
    };

    // Every program, each one a change from the one before (a new instance
    // is on program 1).
    const int order[] = { 0, 8, 2, 3, 4, 5, 6, 7, 1 };

    // The order covers all nine programs, and no step repeats the previous program, starting from
    // 1 and ending on it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto instance = hosttest::newInstance();
        // The second instance is used only by the state-load route, as the one whose state is
        // saved.
        auto source = hosttest::newInstance();
        ASSERT_NE (instance, nullptr);
        ASSERT_NE (source, nullptr);

        for (const int k : order)
        {
            SCOPED_TRACE (expectedPresets[k].name);

            // Values of the host's own that the preset replaces.
            hosttest::setPlain (*instance, "random", "0.01");
            hosttest::setPlain (*instance, "pan_amt", "0.02");
            // "#0" sets lock to Off by position, so a preset with lock on has to turn it back.
            hosttest::setPlain (*instance, "lock", "#0");

            const auto preset = readback::ofPreset (expectedPresets[k]);

            switch (c.route)
            {
                case ProgramRoute::parameterOnMessageThread:
                    // k/8 maps the nine programs onto the program parameter's normalised range.
                    readback::programParameter (*instance)->setValueNotifyingHost ((float) k / 8.0f);
                    break;
                case ProgramRoute::parameterOnAudioThread:
                    changeOnTheAudioThread (*instance, k, preset);
                    break;
                case ProgramRoute::setCurrentProgram:
                    instance->setCurrentProgram (k);
                    break;
                case ProgramRoute::stateLoad:
                    // The program is chosen on the source instance and reaches this instance only
                    // through the saved state.
                    source->setCurrentProgram (k);
                    hosttest::load (*instance, hosttest::stateOf (*source));
                    break;
            }

            // Some routes apply the preset after a delay, so the host is given time to read it
            // instead of being checked at once.
            EXPECT_TRUE (readback::hostEventuallyReads (*instance, preset));
            EXPECT_EQ (instance->getCurrentProgram(), k);
        }
    }
}
