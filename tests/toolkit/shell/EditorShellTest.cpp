/*
 * Tests EditorShell through TestShell, which sits on a ParameterProcessor that records parameter
 * gestures as events. The tests cover the resize limits and aspect ratio taken from the layout's
 * size, and the design size at initialise. They also cover how the help strip and the dice follow
 * the window size, and what the constrainer makes of a host's sizes. The rest checks invoke, the
 * default randomisable filter, the random draws randomiseSection makes, and that a dice without an
 * action rolls its section. ShellRig and RandomiseRig build the shells the tests share.
 */
#include "editor/layout/EditorLayoutSpec.h"
#include "testsupport/sheet/ShellTestSupport.h"
#include "toolkit/layout/LayoutPlacement.h"
#include "toolkit/layout/TitleBarText.h"
#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/theme/Theme.h"

#include <gtest/gtest.h>

using shelltest::ParameterProcessor;
using shelltest::TestShell;

namespace
{
// Solved fresh for each shell from the editor's spec; its size is 824 x 456.
qv::layout::Result editorLayout() { return qv::layout::solve (editorlayout::spec()); }

// A window of the editor's layout with a knob in the output section and an
// action for the grid, so that both kinds of dice exist.
struct ShellRig
{
    // The parameter, the grid action and the tagged knob all exist before initialiseShell. The
    // tests then expect both the grid dice and the output dice.
    ShellRig()
    {
        processor.addFloat ("feedback");
        // The action only counts its runs in gridRolls.
        shell.sectionActions["grid"] = { "Roll the grid", [this] { ++gridRolls; } };
        qv::layout::tag (knob, "feedback");
        shell.addAndMakeVisible (knob);
        shell.initialiseShell();
    }

    // A linear search by component name. When no child has the name it returns (-1, -1, -1, -1),
    // so a missing dice fails the comparison instead of matching an empty rectangle.
    juce::Rectangle<int> boundsOf (const juce::String& childName) const
    {
        for (auto* child : shell.getChildren())
            if (child->getName() == childName)
                return child->getBounds();
        return { -1, -1, -1, -1 };
    }

    // Declared before shell so that the shell's reference is to a constructed processor that
    // outlives it; knob is destroyed before the shell that holds it as a child.
    ParameterProcessor processor;
    TestShell shell { processor, editorLayout() };
    juce::Slider knob;
    int gridRolls = 0;
};
} // namespace

TEST (EditorShell, ResizeLimitsAreTheLayoutsSizeTimesPointSixToTwoPointFive)
{
    struct Case
    {
        int width, height;
        int minWidth, minHeight, maxWidth, maxHeight;
    };
    const Case cases[] = {
        { 824, 456, 494, 274, 2060, 1140 }, // 0.6 x 456 = 273.6 rounds up
        { 800, 88, 480, 53, 2000, 220 }, // 52.8 -> 53
        { 8, 8, 5, 5, 20, 20 }, // 4.8 -> 5
    };

    // 0.6 x 824 = 494.4 gives 494 and 0.6 x 456 = 273.6 gives 274, so the minimum rounds to
    // nearest; 2.5 x 824 = 2060 exactly.
    for (const auto& c : cases)
    {
        qv::layout::Result layout;
        layout.width = c.width;
        layout.height = c.height;
        ParameterProcessor processor;
        // No initialiseShell here: the limits and the aspect ratio must already be set by the
        // constructor.
        TestShell shell (processor, std::move (layout));

        auto* constrainer = shell.getConstrainer();
        ASSERT_NE (constrainer, nullptr);
        EXPECT_EQ (constrainer->getMinimumWidth(), c.minWidth) << c.width;
        EXPECT_EQ (constrainer->getMinimumHeight(), c.minHeight) << c.width;
        EXPECT_EQ (constrainer->getMaximumWidth(), c.maxWidth) << c.width;
        EXPECT_EQ (constrainer->getMaximumHeight(), c.maxHeight) << c.width;
        // The exact quotient, such as 824 / 456, about 1.807.
        EXPECT_EQ (constrainer->getFixedAspectRatio(), (double) c.width / (double) c.height) << c.width;
        EXPECT_TRUE (shell.isResizable());
    }
}

TEST (EditorShell, InitialiseGivesTheDesignSizeAndALayoutWithoutSizeStaysUsable)
{
    ShellRig rig;
    EXPECT_EQ (rig.shell.getBounds().withZeroOrigin(), juce::Rectangle<int> (0, 0, 824, 456));
    EXPECT_EQ (rig.shell.getScale(), 1.0f);
    // getLayout returns the shell's own layout member, not a copy.
    EXPECT_EQ (&rig.shell.getLayout(), &rig.shell.layout);

    // A layout of no size: no limits to speak of, a scale of 1, nothing breaks.
    ParameterProcessor processor;
    // A size of 0 x 0: an aspect ratio of 0.0 means the JUCE constrainer keeps no fixed ratio, and
    // the scale stays 1 instead of dividing by a zero width.
    TestShell empty (processor, qv::layout::Result {});
    empty.initialiseShell();
    empty.setSize (300, 200);
    EXPECT_EQ (empty.getScale(), 1.0f);
    EXPECT_EQ (empty.getConstrainer()->getFixedAspectRatio(), 0.0);
}

TEST (EditorShell, LayoutShellFollowsTheWindowSize)
{
    struct Case
    {
        int width, height;
        int darkTop;
        juce::Rectangle<int> helpBar, gridDice, outputDice;
    };
    // At 1236 x 684, k = 1.5: the strip is 39 high at 684 - 39 = 645, and the dice are 18 x 1.5 =
    // 27 wide. Edges rounded one by one make the heights 28 and 26. The dice do not move with the
    // height, because the scale follows the width.
    const Case cases[] = {
        { 824, 456, 36, { 0, 430, 824, 26 }, { 782, 51, 18, 18 }, { 782, 205, 18, 18 } },
        // k = 1.5: 36 k = 54, 26 k = 39; the dice edges 76.5, 103.5, 307.5 and 334.5
        // round to even.
        { 1236, 684, 54, { 0, 645, 1236, 39 }, { 1173, 76, 27, 28 }, { 1173, 308, 27, 26 } },
        { 1648, 912, 72, { 0, 860, 1648, 52 }, { 1564, 102, 36, 36 }, { 1564, 410, 36, 36 } },
        // Shorter than the strip: the strip takes the whole height.
        { 1236, 30, 54, { 0, 0, 1236, 30 }, { 1173, 76, 27, 28 }, { 1173, 308, 27, 26 } },
        { 0, 0, 0, { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } },
    };

    // One rig for all sizes, so each setSize lays out from the previous size; the expected results
    // depend only on the current one.
    ShellRig rig;
    for (const auto& c : cases)
    {
        rig.shell.setSize (c.width, c.height);
        EXPECT_EQ ((int) rig.shell.getProperties()[qv::property::darkTop], c.darkTop) << c.width;
        EXPECT_EQ (rig.shell.helpBar.getBounds(), c.helpBar) << c.width << " x " << c.height;
        // The strip's scale is the width over the design width of 824, whatever the height.
        EXPECT_EQ (rig.shell.helpBar.scale, (float) c.width / 824.0f) << c.width;
        EXPECT_EQ (rig.boundsOf ("grid$dice"), c.gridDice) << c.width;
        EXPECT_EQ (rig.boundsOf ("output-section$dice"), c.outputDice) << c.width;
    }
}

TEST (EditorShell, AHostsSizeGoesThroughTheConstrainer)
{
    // Sizes a host may ask for, from the design size, and what the
    // constrainer makes of them: within the limits, at the aspect ratio.
    struct Case
    {
        int width, height;
        int givenWidth, givenHeight;
    };
    // Too small: the minimum height of 274 times 824 / 456 gives a width of 495.1, which rounds to
    // 495, not the minimum width of 494. 1000 x 1000: 1000 x 1.807 = 1807. Negative sizes end at
    // the minimum too.
    const Case cases[] = {
        { 1236, 684, 1236, 684 }, // on the ratio, within the limits
        { 3000, 2000, 2060, 1140 }, // too large: the largest size
        { 100, 50, 495, 274 }, // too small: the smallest height, its width at the ratio
        { 1000, 1000, 1807, 1000 }, // too tall for the ratio: the width follows the height
        { 1648, 500, 1648, 912 }, // too wide for the ratio: the height follows the width
        { -50, -50, 495, 274 },
    };

    for (const auto& c : cases)
    {
        // A fresh rig per case, so no case starts from the size the previous one left.
        ShellRig rig;
        rig.shell.setBoundsConstrained ({ 0, 0, c.width, c.height });
        EXPECT_EQ (rig.shell.getWidth(), c.givenWidth) << c.width << " x " << c.height;
        EXPECT_EQ (rig.shell.getHeight(), c.givenHeight) << c.width << " x " << c.height;

        // The strip follows whatever size was given.
        const auto k = (float) rig.shell.getWidth() / 824.0f;
        EXPECT_EQ (rig.shell.helpBar.getBottom(), rig.shell.getHeight()) << c.width;
        // At 495 wide, k is about 0.601 and 26k = 15.6, so the strip is 16 high.
        EXPECT_EQ (rig.shell.helpBar.getHeight(), juce::roundToInt (26.0f * k)) << c.width;
    }
}

TEST (EditorShell, InvokeRunsItsActionAndAnEmptyOneDoesNothing)
{
    ShellRig rig;
    // Called through a qv::layout::Editor reference, not through TestShell.
    qv::layout::Editor& editor = rig.shell;
    int runs = 0;
    editor.invoke ([&runs] { ++runs; });
    EXPECT_EQ (runs, 1);
    // Both an empty braced argument and an empty std::function must neither throw nor run
    // anything.
    EXPECT_NO_THROW (editor.invoke ({}));
    EXPECT_NO_THROW (editor.invoke (std::function<void()> {}));
    EXPECT_EQ (runs, 1);
}

TEST (EditorShell, DefaultFilterKeepsOnlyTheExactOutputLevelsOut)
{
    struct Case
    {
        const char* id;
        bool randomisable;
    };
    // Only the five lower-case IDs, matched exactly, are kept out; other cases, padding, prefixes,
    // suffixes and unrelated names all pass.
    const Case cases[] = {
        { "output", false }, { "gain", false },  { "volume", false }, { "mix", false },    { "master", false },
        { "Mix", true },     { "mix2", true },   { "MASTER", true },  { " gain", true },   { "feedback", true },
        { "", true },        { "smooth", true }, { "drymix", true },  { "outputs", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (qv::EditorShell::defaultIsRandomisable (c.id), c.randomisable) << '"' << c.id << '"';
}

namespace
{
// One parameter of each kind. The ID list leaves out "elsewhere" and names "unknown", which has no
// parameter, so both must make no draw.
struct RandomiseRig
{
    RandomiseRig()
    {
        processor.addFloat ("feedback", 0.5f);
        processor.addChoice ("slices", { "2", "3", "4", "6", "8", "12", "16" }, 2);
        processor.addBool ("lock", false);
        processor.addFloat ("mix", 0.5f);
        processor.addInt ("length", 0, 7, 3);
        processor.addFloat ("elsewhere", 0.5f);
        // 0.95 sits near the top, so an upward nudge meets the clamp at 1.
        processor.addFloat ("edge", 0.95f);
    }

    ParameterProcessor processor;
    TestShell shell { processor, editorLayout() };
    const juce::StringArray ids { "feedback", "slices", "lock", "mix", "length", "edge", "unknown" };
};
} // namespace

TEST (EditorShell, RandomiseSectionDrawsOncePerEligibleParameterInParameterOrder)
{
    RandomiseRig rig;
    auto& p = rig.processor;

    // Parameters are not reset between seeds; each pass records its own starting values.
    for (int seed = 1; seed <= 60; ++seed)
    {
        struct Before
        {
            juce::String id;
            float value;
        };
        std::vector<Before> before;
        for (auto* parameter : p.getParameters())
            before.push_back (
                { dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID(), parameter->getValue() });

        // The shell's Random and the reference share a seed, and the test replays the draws in
        // parameter order. An extra or skipped draw in the shell puts every later expectation out
        // of step.
        rig.shell.random.setSeed (seed);
        juce::Random reference (seed);
        p.events.clear();
        rig.shell.randomiseSection ("output-section", rig.ids);

        for (const auto& b : before)
        {
            auto& parameter = p.parameter (b.id);
            const auto now = parameter.getValue();

            if (b.id == "mix" || b.id == "elsewhere") // filtered out, or not asked for: no draw
            {
                EXPECT_EQ (now, b.value) << b.id;
                EXPECT_EQ (p.gesturesOf (b.id), 0) << b.id;
                continue;
            }

            // One nextFloat per eligible parameter, in parameter order, before any second draw.
            const auto r = reference.nextFloat();
            if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
            {
                // A choice moves with probability 0.3 and then takes a second draw, nextInt (7),
                // for its index. That index may equal the old one, but it still counts as a
                // gesture.
                const bool moves = r < 0.3f;
                if (moves)
                    EXPECT_EQ (choice->getIndex(), reference.nextInt (7)) << "seed " << seed;
                else
                    EXPECT_EQ (now, b.value) << "seed " << seed;
                EXPECT_EQ (p.gesturesOf (b.id), moves ? 1 : 0) << "seed " << seed;
            }
            else if (b.id == "lock")
            {
                // A bool flips with probability 0.15 and costs no second draw.
                const bool flips = r < 0.15f;
                EXPECT_EQ (now, flips ? 1.0f - b.value : b.value) << "seed " << seed;
                EXPECT_EQ (p.gesturesOf (b.id), flips ? 1 : 0) << "seed " << seed;
            }
            else
            {
                // A nudge of up to 0.3 of the normalised range either way: 0.5 with r = 0.9 gives
                // 0.5 + 0.8 x 0.3 = 0.74, and edge 0.95 with r = 0.9 gives 1.19, clamped to 1.
                const auto expected = juce::jlimit (0.0f, 1.0f, b.value + (2.0f * r - 1.0f) * 0.3f);
                // What the parameter makes of it: an integer one snaps to a step.
                EXPECT_NEAR (now, parameter.convertTo0to1 (parameter.convertFrom0to1 (expected)), 1.0e-6f)
                    << b.id << " seed " << seed;
                EXPECT_EQ (p.gesturesOf (b.id), 1) << b.id;
            }
        }
    }
}

TEST (EditorShell, EveryChangeTheRandomiserMakesIsOneGestureAndStaysInRange)
{
    RandomiseRig rig;
    auto& p = rig.processor;

    for (int seed = 100; seed < 140; ++seed)
    {
        const auto feedbackBefore = p.parameter ("feedback").getValue();
        rig.shell.random.setSeed (seed);
        p.events.clear();
        // An empty section name, with the IDs given directly.
        rig.shell.randomiseSection ({}, rig.ids);

        // Each change is bracketed by its own gesture: begin, set, end.
        ASSERT_EQ (p.events.size() % 3, 0);
        for (int i = 0; i < p.events.size(); i += 3)
        {
            // The parameter ID is the text after the first space of the begin event.
            const auto id = p.events[i].fromFirstOccurrenceOf (" ", false, false);
            EXPECT_EQ (p.events[i], "begin " + id);
            EXPECT_EQ (p.events[i + 1], "set " + id);
            EXPECT_EQ (p.events[i + 2], "end " + id);
        }

        for (auto* parameter : p.getParameters())
        {
            EXPECT_GE (parameter->getValue(), 0.0f);
            EXPECT_LE (parameter->getValue(), 1.0f);
        }
        // 0.3 is the largest nudge; the small margin absorbs float rounding.
        EXPECT_LE (std::abs (p.parameter ("feedback").getValue() - feedbackBefore), 0.3f + 1.0e-6f);
        const auto slices = dynamic_cast<juce::AudioParameterChoice&> (p.parameter ("slices")).getIndex();
        EXPECT_TRUE (slices >= 0 && slices < 7);
    }

    // Without a filter the output levels move too; an empty list moves nothing.
    rig.shell.isRandomisable = nullptr;
    p.events.clear();
    rig.shell.randomiseSection ({}, { "mix" });
    EXPECT_EQ (p.gesturesOf ("mix"), 1);
    p.events.clear();
    rig.shell.randomiseSection ({}, {});
    EXPECT_TRUE (p.events.isEmpty());
}

// Of the four knobs, mix is filtered out and random belongs to another section. Only feedback and
// smooth should move on each of the five rolls.
TEST (EditorShell, ADiceWithoutActionRollsItsSectionThroughTheShell)
{
    ParameterProcessor processor;
    auto& feedback = processor.addFloat ("feedback", 0.5f);
    auto& smooth = processor.addFloat ("smooth", 0.5f);
    auto& mix = processor.addFloat ("mix", 0.5f);
    auto& random = processor.addFloat ("random", 0.5f);

    TestShell shell (processor, editorLayout());
    juce::Slider knobs[4];
    const char* const ids[] = { "feedback", "smooth", "mix", "random" };
    for (int i = 0; i < 4; ++i)
    {
        qv::layout::tag (knobs[i], ids[i]);
        shell.addAndMakeVisible (knobs[i]);
    }
    shell.initialiseShell();

    // The dice is found by its cell name among the shell's children.
    juce::Button* dice = nullptr;
    for (auto* child : shell.getChildren())
        if (child->getName() == "output-section$dice")
            dice = dynamic_cast<juce::Button*> (child);
    ASSERT_NE (dice, nullptr);
    ASSERT_TRUE (dice->onClick != nullptr);
    EXPECT_EQ (dice->getProperties()["qvHelpText"].toString(), qv::EditorShell::diceHelpText);

    for (int roll = 0; roll < 5; ++roll)
    {
        processor.events.clear();
        dice->onClick();
        EXPECT_EQ (processor.gesturesOf ("feedback"), 1);
        EXPECT_EQ (processor.gesturesOf ("smooth"), 1);
        EXPECT_EQ (processor.gesturesOf ("mix"), 0);
        EXPECT_EQ (processor.gesturesOf ("random"), 0); // another section's
    }
    // After five random nudges, ending exactly at 0.5 again is not expected.
    EXPECT_NE (feedback.get(), 0.5f);
    EXPECT_NE (smooth.get(), 0.5f);
    EXPECT_EQ (mix.get(), 0.5f);
    EXPECT_EQ (random.get(), 0.5f);
}
