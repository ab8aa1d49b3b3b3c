#include "tests/host/ConformanceRig.h"
#include "tests/host/HostReadback.h"

#include <cmath>
#include <limits>

using namespace conformance;

namespace
{
// How a host moves one parameter on one block.
using ValueSource = std::function<float (const juce::AudioProcessorParameter&, juce::Random&)>;

float randomValue (const juce::AudioProcessorParameter&, juce::Random& random) { return random.nextFloat(); }

float extremeValue (const juce::AudioProcessorParameter&, juce::Random& random)
{
    return random.nextBool() ? 1.0f : 0.0f;
}

// The exact fraction of a step for a list or switch, a random value for a knob.
float stepValue (const juce::AudioProcessorParameter& parameter, juce::Random& random)
{
    const auto steps = stepValuesOf (parameter);
    return steps.empty() ? random.nextFloat() : steps[(size_t) random.nextInt ((int) steps.size())];
}

// Values no VST3 host may send and some send anyway.
float outOfRangeValue (const juce::AudioProcessorParameter&, juce::Random& random)
{
    const float values[] = { -1.0f,
                             2.0f,
                             -1.0e30f,
                             1.0e30f,
                             std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::denorm_min(),
                             1.0f + std::numeric_limits<float>::epsilon(),
                             random.nextFloat() };
    return values[random.nextInt ((int) std::size (values))];
}

struct AutomationCase
{
    const char* name;
    ValueSource value;
    bool includeProgramAndBypass;
};

bool isProgramOrBypass (const juce::AudioProcessorParameter& parameter)
{
    const auto name = parameter.getName (64);
    return name == "Program" || name == "Bypass";
}

// A state of each kind a project can hold: every program, some with every
// knob varied at once.
std::vector<juce::MemoryBlock> savedStates (juce::AudioPluginInstance& instance)
{
    std::vector<juce::MemoryBlock> states;
    for (int program = 0; program < instance.getNumPrograms(); ++program)
    {
        states.push_back (stateWithVary (instance, program, 0.0, 13));
        states.push_back (stateWithVary (instance, program, 0.5, program * 2));
    }
    return states;
}
} // namespace

TEST (ConformanceAutomation, EveryParameterMovesOnEveryBlock)
{
    const AutomationCase cases[] = {
        { "random values", randomValue, false },
        { "extremes", extremeValue, false },
        { "step values", stepValue, false },
        { "random values, programs and bypass too", randomValue, true },
        { "step values, programs and bypass too", stepValue, true },
        { "values outside 0..1", outOfRangeValue, false },
        { "values outside 0..1, programs and bypass too", outOfRangeValue, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto instance = newInstance (44100.0, 256);
        ASSERT_NE (instance, nullptr);

        // Varied knobs on top, so that the vary model meets every value too.
        hosttest::load (*instance, stateWithVary (*instance, 8, 0.5, 0));

        std::vector<juce::AudioProcessorParameter*> targets;
        for (auto* parameter : hostedParameters (*instance))
            if (c.includeProgramAndBypass || ! isProgramOrBypass (*parameter))
                targets.push_back (parameter);

        Rig rig (*instance, 5);
        rig.prepare (44100.0, 256);

        juce::Random random (17);
        rig.beforeBlock = [&] (int)
        {
            for (auto* parameter : targets)
                parameter->setValue (c.value (*parameter, random));
        };

        EXPECT_TRUE (rig.play (44100, { 256, 64, 256, 1, 200 }));

        // Whatever arrived, a host that saves and reopens the project reads
        // back values it can use.
        rig.beforeBlock = nullptr;
        hosttest::reopen (*instance);
        for (auto* parameter : hostedParameters (*instance))
        {
            const auto value = parameter->getValue();
            EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << parameter->getName (64) << " reads " << value;
        }

        instance->releaseResources();
    }
}

TEST (ConformanceAutomation, ProgramsStatesResetsAndPreparesMidSong)
{
    auto instance = newInstance (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    const auto states = savedStates (*instance);

    Rig rig (*instance, 11);
    rig.prepare (48000.0, 512);

    juce::Random random (23);
    int preparedSize = 512;
    double preparedRate = 48000.0;

    for (int event = 0; event < 40; ++event)
    {
        const auto kind = random.nextInt (6);
        SCOPED_TRACE ("event " + juce::String (event) + ", kind " + juce::String (kind));

        // What the host must read once the event is over, and still after
        // the audio that follows it.
        std::vector<readback::Expected> expected;

        switch (kind)
        {
            case 0:
            {
                const auto program = random.nextInt (instance->getNumPrograms());
                hosttest::chooseProgram (*instance, program);
                expected = readback::ofPreset (presettest::expectedPresets[program]);
                break;
            }
            case 1:
            {
                const auto& state = states[(size_t) random.nextInt ((int) states.size())];
                hosttest::load (*instance, state);
                expected = readback::ofState (state);
                break;
            }
            case 2:
                instance->reset();
                break;
            case 3:
            {
                const int sizes[] = { 32, 128, 512, 1024, 2048 };
                const double rates[] = { 44100.0, 48000.0, 96000.0 };
                preparedSize = sizes[random.nextInt ((int) std::size (sizes))];
                preparedRate = rates[random.nextInt ((int) std::size (rates))];
                rig.prepare (preparedRate, preparedSize);
                break;
            }
            case 4:
                instance->releaseResources();
                rig.prepare (preparedRate, preparedSize);
                break;
            default:
                // A save in the middle, as an autosave does.
                hosttest::stateOf (*instance);
                break;
        }

        EXPECT_TRUE (readback::hostReads (*instance, expected));
        ASSERT_TRUE (rig.play ((int) preparedRate / 10, { preparedSize, preparedSize / 2 + 1 }));
        readback::pumpMessagesFor (5);
        EXPECT_TRUE (readback::hostReads (*instance, expected));
    }

    instance->releaseResources();
}

TEST (ConformanceAutomation, ARestoredProjectKeepsItsSettingsWhenTheHostResendsItsProgram)
{
    // Some hosts restore a project and then send the program they had saved
    // along with it. That must not bring the program's values back over the
    // settings the project holds; a different program is a real change.
    struct Case
    {
        const char* name;
        int savedProgram, resentProgram;
        bool keepsSettings;
    };

    const Case cases[] = {
        { "saved on the first program", 0, 0, true },
        { "saved on the default program", 1, 1, true },
        { "saved on Echo Trail", 7, 7, true },
        { "saved on Chaos, another program sent", 8, 2, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        auto original = newInstance();
        ASSERT_NE (original, nullptr);
        hosttest::chooseProgram (*original, c.savedProgram);
        hosttest::setPlain (*original, "mix", "0.3");
        hosttest::setPlain (*original, "freq", "1/2");
        hosttest::setPlain (*original, "pan_chance", "0.9");
        const auto project = hosttest::stateOf (*original);

        for (const bool playingWhenItArrives : { false, true })
        {
            SCOPED_TRACE (playingWhenItArrives ? "sent while playing" : "sent before playing");

            auto restored = newInstance();
            ASSERT_NE (restored, nullptr);
            hosttest::load (*restored, project);

            Rig rig (*restored);
            rig.prepare (44100.0, 512);
            if (playingWhenItArrives)
            {
                ASSERT_TRUE (rig.play (4096, { 512 }));
            }

            restored->setCurrentProgram (c.resentProgram);
            ASSERT_TRUE (rig.play (8192, { 512 }));
            restored->releaseResources();

            EXPECT_EQ (restored->getCurrentProgram(), c.resentProgram);
            EXPECT_TRUE (readback::hostEventuallyReads (*restored, readback::ofState (hosttest::stateOf (*restored))));

            if (c.keepsSettings)
            {
                EXPECT_NEAR (hosttest::plainValue (*restored, "mix", 0, 1), 0.3, 1.0e-5);
                EXPECT_EQ (hosttest::choiceIndex (*restored, "freq"), 6);
                EXPECT_NEAR (hosttest::plainValue (*restored, "pan_chance", 0, 1), 0.9, 1.0e-5);
            }
            else
            {
                // "Stutter"
                EXPECT_NEAR (hosttest::plainValue (*restored, "mix", 0, 1), 1.0, 1.0e-5);
                EXPECT_EQ (hosttest::choiceIndex (*restored, "freq"), 1);
                EXPECT_NEAR (hosttest::plainValue (*restored, "pan_chance", 0, 1), 0.2, 1.0e-5);
            }
        }
    }
}

TEST (ConformanceAutomation, AProgramChangeOutsideTheListIsClampedAndOneThatIsNotANumberChangesNothing)
{
    // JUCE 7.0.5's client converted such values to an int unchecked; the
    // build mends it (cmake/OndrelVst3Client.cmake) to clamp them to 0..1 as
    // the VST3 SDK does for every other parameter.
    struct Case
    {
        const char* name;
        float value;
        int program;
    };

    const Case cases[] = {
        { "not a number", std::numeric_limits<float>::quiet_NaN(), 1 },
        { "below the list", -1.0f, 0 },
        { "far below the list", -1.0e30f, 0 },
        { "above the list", 2.0f, 8 },
        { "infinitely above the list", std::numeric_limits<float>::infinity(), 8 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto instance = newInstance();
        ASSERT_NE (instance, nullptr);
        hosttest::setPlain (*instance, "mix", "0.3");

        juce::AudioProcessorParameter* program = nullptr;
        for (auto* parameter : hostedParameters (*instance))
            if (parameter->getName (64) == "Program")
                program = parameter;
        ASSERT_NE (program, nullptr);

        program->setValue (c.value);

        // The host's own program value keeps what it sent; the program the
        // plug-in is on shows once the host reopens the project.
        hosttest::reopen (*instance);
        EXPECT_EQ (instance->getCurrentProgram(), c.program);
        const auto expectedMix = c.program == 1 ? 0.3 : 1.0; // a new program sets mix
        EXPECT_NEAR (hosttest::plainValue (*instance, "mix", 0, 1), expectedMix, 1.0e-5);
    }
}

TEST (ConformanceAutomation, AValueTheHostSetsRightAfterAProgramChangeKeepsTheHostsValue)
{
    // A script, a control surface or automation at the same point sets a
    // value within moments of choosing a program. The preset is applied at
    // the change and never again later over the host's newer value.
    struct Case
    {
        const char* name;
        bool throughProgramParameter;
        bool playing;
    };

    const Case cases[] = {
        { "setCurrentProgram, playing", false, true },
        { "setCurrentProgram, stopped", false, false },
        { "program parameter, playing", true, true },
        { "program parameter, stopped", true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto instance = newInstance();
        ASSERT_NE (instance, nullptr);

        Rig rig (*instance);
        rig.playHead.playing = c.playing;
        rig.prepare (44100.0, 512);
        ASSERT_TRUE (rig.play (4096, { 512 }));

        constexpr int program = 3; // "Vocal Flip": random 0.7, feedback 0
        if (c.throughProgramParameter)
            readback::programParameter (*instance)->setValueNotifyingHost ((float) program / 8.0f);
        else
            instance->setCurrentProgram (program);

        hostedparams::find (*instance, "random")->setValueNotifyingHost (0.0f);
        hostedparams::find (*instance, "feedback")->setValueNotifyingHost (0.8f / 0.95f);

        for (int block = 0; block < 16; ++block)
        {
            ASSERT_TRUE (rig.process (512));
            readback::pumpMessagesFor (2);
        }
        instance->releaseResources();

        auto expected = readback::ofPreset (presettest::expectedPresets[program]);
        for (auto& e : expected)
            if (e.id == "random" || e.id == "feedback")
                e.normalised = e.id == "random" ? 0.0f : 0.8f / 0.95f;
        EXPECT_TRUE (readback::hostEventuallyReads (*instance, expected));

        // The plug-in itself plays the host's values.
        EXPECT_TRUE (readback::hostEventuallyReads (*instance, readback::ofState (hosttest::stateOf (*instance))));
        EXPECT_EQ (instance->getCurrentProgram(), program);
    }
}
