/*
 * Tests how the help strip finds and describes the control under the mouse. The fixture builds an
 * editor with the strip along its bottom edge and one control of each kind. It replaces the
 * strip's mouse lookup with a function that returns the field `under`, so each poll depends only
 * on that field. Each poll sets `under`, calls `pollMouse` and reads `getShownLine`. Separate
 * tests check that `pollMouse` reports only real changes, that a strip with no parent stays blank,
 * and the defaults of a new strip.
 */
#include "toolkit/help/HelpBar.h"
#include "toolkit/help/HelpText.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Shared by the `setHelp` call on the knob and by the expected lines, so the two cannot drift
// apart.
constexpr const char* feedbackText = "How much of the output is fed back: more repeats";

// A tooltip on a plain component, as any widget of the kit may carry one.
struct TooltipComponent : juce::Component, juce::SettableTooltipClient
{
};

// An editor with the help strip and one control of every kind the strip
// can describe; `under` is what the strip's polls find under the mouse.
class HelpBarLookupTest : public ::testing::Test
{
protected:
    HelpBarLookupTest()
    {
        // The strip is 26 pixels high and set at y 274, so it fills the bottom of the 300-pixel
        // editor.
        editor.setSize (824, 300);
        editor.addAndMakeVisible (bar);
        bar.setBounds (0, 274, 824, 26);
        bar.findComponentUnderMouse = [this] { return under; };

        for (auto* c : std::initializer_list<juce::Component*> { &knob, &selfHelpedSlider, &sliderWithHelpedChild,
                                                                 &capsButton, &plainButton, &tooltipButton,
                                                                 &tooltipOnly, &presetBox, &namedSlider })
            editor.addAndMakeVisible (c);

        // A knob: the help sits on the parent, the slider inside it.
        qv::setHelp (knob, "Feedback", feedbackText);
        knob.addAndMakeVisible (knobSlider);
        knobSlider.addAndMakeVisible (knobThumb);

        // The 0.01 interval gives the two decimals in the expected value texts: 0.25 shows as
        // "0.25" and, later, 0.5 as "0.50".
        for (auto* s : { &knobSlider, &selfHelpedSlider, &sliderWithHelpedChild, &namedSlider })
        {
            s->setRange (0.0, 0.95, 0.01);
            s->setValue (0.25, juce::dontSendNotification);
        }

        // The help text is empty, yet the case expects "Smoothing between changes", so an empty
        // text is filled from the dictionary by the title.
        qv::setHelp (selfHelpedSlider, "Smooth", "");
        sliderWithHelpedChild.addAndMakeVisible (helpedChild);
        qv::setHelp (helpedChild, "Inner", "Inner text");
        // This slider has no help, only a component name, so both its title and its dictionary
        // text must come from that name.
        namedSlider.setName ("Reverb");

        // The case expects the title recased to "LFO Rate" and the empty text filled from the
        // dictionary.
        qv::setHelp (capsButton, "LFO RATE", "");
        plainButton.setButtonText ("Dry/Wet");
        tooltipButton.setButtonText ("Save");
        tooltipButton.setTooltip ("Stores the current settings");
        tooltipOnly.setTooltip ("Opens the manual");

        // Item ids start at 1, so id 3 selects "Stutter", which becomes the line's value; the box
        // has no name, so its title is "Choice".
        presetBox.addItemList ({ "Init", "Everyday Chop", "Stutter" }, 1);
        presetBox.setSelectedId (3, juce::dontSendNotification);
    }

    // The return value of `pollMouse` is ignored here; only the stored line matters to the table
    // test.
    qv::HelpLine poll (juce::Component* c)
    {
        under = c;
        bar.pollMouse();
        return bar.getShownLine();
    }

    juce::Component editor;
    qv::HelpBar bar;
    juce::Component* under = nullptr;

    juce::Component knob;
    juce::Slider knobSlider;
    juce::Component knobThumb;
    juce::Slider selfHelpedSlider;
    juce::Slider sliderWithHelpedChild;
    juce::Component helpedChild;
    juce::TextButton capsButton;
    juce::TextButton plainButton;
    juce::TextButton tooltipButton;
    TooltipComponent tooltipOnly;
    juce::ComboBox presetBox;
    juce::Slider namedSlider;
    // Never added to the editor, so it stands for a component the strip must not describe.
    juce::Component outside;
};

TEST_F (HelpBarLookupTest, DescribesTheControlUnderTheMouse)
{
    // Only sliders and the combo box give a value. A part inside a knob's slider takes the knob's
    // help and the slider's value. The knob itself gives the help with no value, and a helped
    // child inside a slider gives its own help with no value.
    const struct
    {
        const char* what;
        juce::Component* under;
        qv::HelpLine expected;
    } cases[] = {
        { "the slider of a knob", &knobSlider, { "Feedback", feedbackText, "0.25" } },
        { "a part inside the slider", &knobThumb, { "Feedback", feedbackText, "0.25" } },
        { "the knob's name, outside the slider", &knob, { "Feedback", feedbackText, "" } },
        { "a slider that carries its own help", &selfHelpedSlider, { "Smooth", "Smoothing between changes", "0.25" } },
        { "a helped component inside a slider", &helpedChild, { "Inner", "Inner text", "" } },
        { "a slider known only by its name", &namedSlider, { "Reverb", "Amount of reverb", "0.25" } },
        { "an all-capitals help title", &capsButton, { "LFO Rate", "Speed of the LFO", "" } },
        { "a bare text button", &plainButton, { "Dry/Wet", "Balance between the dry and processed signal", "" } },
        { "a button with a tooltip", &tooltipButton, { "Save", "Stores the current settings", "" } },
        { "a tooltip with nothing to name it", &tooltipOnly, { "Opens the manual", "", "" } },
        { "an unnamed combo box", &presetBox, { "Choice", "", "Stutter" } },
        { "the editor's background", &editor, {} },
        { "the help strip itself", &bar, {} },
        { "a component outside the editor", &outside, {} },
        { "nothing at all", nullptr, {} },
    };

    // One strip serves every case, so each case also checks that the line left by the case before
    // it is replaced or cleared.
    for (const auto& c : cases)
    {
        const auto line = poll (c.under);
        EXPECT_EQ (line.title, c.expected.title) << c.what;
        EXPECT_EQ (line.text, c.expected.text) << c.what;
        EXPECT_EQ (line.value, c.expected.value) << c.what;
    }
}

TEST_F (HelpBarLookupTest, RepaintsOnlyWhenTheLineChanges)
{
    under = &knobSlider;
    EXPECT_TRUE (bar.pollMouse());
    EXPECT_FALSE (bar.pollMouse()); // the mouse rests: nothing stored, no repaint

    // The value changes without a notification, yet the next poll must see it, so each poll reads
    // the value again.
    knobSlider.setValue (0.5, juce::dontSendNotification);
    EXPECT_TRUE (bar.pollMouse());
    EXPECT_EQ (bar.getShownLine().value, "0.50");

    // Leaving every control clears the line, and the clearing counts as one change only.
    under = &editor;
    EXPECT_TRUE (bar.pollMouse());
    EXPECT_FALSE (bar.pollMouse());
    EXPECT_EQ (bar.getShownLine(), qv::HelpLine {});
}

TEST_F (HelpBarLookupTest, WithoutAParentShowsNothing)
{
    // Never added to a parent, so it shows nothing even when the lookup finds a control. The
    // lookup may also be null.
    qv::HelpBar orphan;
    orphan.findComponentUnderMouse = [this] { return &knobSlider; };
    EXPECT_FALSE (orphan.pollMouse());
    orphan.findComponentUnderMouse = nullptr;
    EXPECT_FALSE (orphan.pollMouse());
}

TEST (HelpBar, PollsEvery50msAndNeverTakesTheMouse)
{
    qv::HelpBar bar;
    EXPECT_TRUE (bar.isTimerRunning());
    EXPECT_EQ (bar.getTimerInterval(), 50);

    // Both start as true, so the test proves the call sets them to false.
    bool self = true, children = true;
    bar.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    EXPECT_EQ (bar.idleText, "");
    EXPECT_EQ (bar.scale, 1.0f);
    EXPECT_EQ (bar.getShownLine(), qv::HelpLine {});

    // No window is open in this test binary, so no component is under the
    // real mouse.
    EXPECT_EQ (qv::HelpBar::componentUnderMainMouse(), nullptr);
}
} // namespace
