#include "tests/window/WindowTestSupport.h"

#include "editor/layout/EditorLayoutSpec.h"
#include "testsupport/sheet/ShellTestSupport.h"
#include "toolkit/help/HelpText.h"
#include "toolkit/layout/LayoutPlacement.h"
#include "toolkit/layout/TitleBarText.h"
#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/vary/VarySlider.h"

#include <gtest/gtest.h>

namespace
{
// A shell with four knobs of the editor's layout, placed on every resize as
// the plug-in's editor places its controls.
class KnobShell : public shelltest::TestShell
{
public:
    explicit KnobShell (shelltest::ParameterProcessor& edited) :
        shelltest::TestShell (edited, qv::layout::solve (editorlayout::spec()))
    {
        const struct
        {
            juce::Slider& knob;
            const char* id;
            const char* title;
        } knobs[] = {
            { feedback, "feedback", "Feedback" },
            { smooth, "smooth", "Smooth" },
            { mix, "mix", "Mix" },
            { random, "random", "Random Order" },
        };
        for (const auto& k : knobs)
        {
            k.knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            k.knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            qv::layout::tag (k.knob, k.id);
            qv::setHelp (k.knob, k.title, qv::helpTextFor (k.title));
            attachments.push_back (std::make_unique<juce::SliderParameterAttachment> (edited.parameter (k.id), k.knob));
            addAndMakeVisible (k.knob);
        }
        helpBar.idleText = "Tempo-synced auto slicer";
        initialiseShell();
    }

    void resized() override
    {
        layoutShell();
        for (auto* knob : std::initializer_list<juce::Slider*> { &feedback, &smooth, &mix, &random })
            qv::layout::place (layout, *knob, knob->getProperties()[qv::property::parameterId].toString(), getScale());
    }

    juce::Button* diceOf (const juce::String& section) const
    {
        for (auto* child : getChildren())
            if (child->getName() == section + "$dice")
                return dynamic_cast<juce::Button*> (child);
        return nullptr;
    }

    qv::VarySlider feedback, smooth;
    juce::Slider mix, random;

private:
    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> attachments;
};

shelltest::ParameterProcessor& withParameters (shelltest::ParameterProcessor& processor)
{
    for (const auto* id : { "feedback", "smooth", "mix", "random" })
        processor.addFloat (id, 0.5f);
    return processor;
}

bool showsTitle (const qv::HelpBar& bar, const juce::String& title) { return bar.getShownLine().title == title; }
} // namespace

// The shell in a real window: the help strip follows the mouse, a dice button
// rolls its section, and the layout follows the window's size.
TEST (ShellWindow, HelpFollowsTheMouseDiceRollTheirSectionAndTheLayoutFollowsTheWindow)
{
    shelltest::ParameterProcessor processor;
    KnobShell shell (withParameters (processor));
    windowtest::TestWindow window (shell);
    ASSERT_TRUE (shell.isShowing());
    ASSERT_EQ (shell.getBounds().withZeroOrigin(), juce::Rectangle<int> (0, 0, 824, 456));

    // The strip shows the knob under the mouse after its next poll.
    ASSERT_TRUE (windowtest::moveMouseTo (shell.feedback, shell.feedback.getLocalBounds().getCentre()));
    ASSERT_TRUE (windowtest::pumpUntil ([&] { return showsTitle (shell.helpBar, "Feedback"); }, 2000))
        << shell.helpBar.getShownLine().title;
    EXPECT_EQ (shell.helpBar.getShownLine().text, qv::helpTextFor ("Feedback"));
    EXPECT_EQ (shell.helpBar.getShownLine().value, shell.feedback.getTextFromValue (shell.feedback.getValue()));

    // The output section's dice: its help, then a click rolls feedback and
    // smooth within their ranges, each in one gesture, and leaves mix and
    // the order section's knob alone.
    auto* dice = shell.diceOf ("output-section");
    ASSERT_NE (dice, nullptr);
    EXPECT_EQ (dice->getBounds(), juce::Rectangle<int> (782, 205, 18, 18));
    ASSERT_TRUE (windowtest::moveMouseTo (*dice, dice->getLocalBounds().getCentre()));
    ASSERT_TRUE (windowtest::pumpUntil ([&] { return showsTitle (shell.helpBar, "Random Output"); }, 2000));

    processor.events.clear();
    ASSERT_TRUE (windowtest::clickAndWait (*dice, [&] { return processor.gesturesOf ("smooth") == 1; }));
    for (const auto* id : { "feedback", "smooth" })
    {
        const auto value = processor.parameter (id).getValue();
        EXPECT_NE (value, 0.5f) << id;
        EXPECT_LE (std::abs (value - 0.5f), 0.3f) << id;
        EXPECT_EQ (processor.gesturesOf (id), 1) << id;
    }
    EXPECT_EQ (processor.parameter ("mix").getValue(), 0.5f);
    EXPECT_EQ (processor.parameter ("random").getValue(), 0.5f);
    EXPECT_EQ (shell.feedback.getValue(),
               processor.parameter ("feedback").convertFrom0to1 (processor.parameter ("feedback").getValue()));

    // The window manager resizes the window to 1.5 times the design size:
    // the help strip, the dice and the knobs follow.
    const auto windowId = juce::String ((juce::pointer_sized_int) window.getWindowHandle());
    const auto resized = [&] { return shell.getWidth() == 1236 && shell.getHeight() == 684; };
    // A request the window manager drops on a loaded machine is asked again.
    for (int attempt = 0; attempt < 5 && ! resized(); ++attempt)
    {
        windowtest::xdotool ({ "windowsize", windowId, "1236", "684" });
        windowtest::pumpUntilWoken (shell, resized, 1000, "ShellWindow's resize");
    }
    ASSERT_TRUE (resized()) << shell.getBounds().toString() << "; the X server has the window "
                            << windowtest::describeWindowOf (shell);
    EXPECT_EQ (shell.helpBar.getBounds(), juce::Rectangle<int> (0, 645, 1236, 39));
    EXPECT_EQ (dice->getBounds(), juce::Rectangle<int> (1173, 308, 27, 26));
    EXPECT_EQ (shell.mix.getBounds(), juce::Rectangle<int> (1011, 474, 126, 135));

    ASSERT_TRUE (windowtest::moveMouseTo (shell.mix, shell.mix.getLocalBounds().getCentre()));
    EXPECT_TRUE (windowtest::pumpUntil ([&] { return showsTitle (shell.helpBar, "Mix"); }, 2000));

    // And back, through the top-level window's own size.
    window.setSize (824, 456);
    ASSERT_TRUE (windowtest::pumpUntil ([&] { return shell.getWidth() == 824; }, 3000));
    EXPECT_EQ (shell.helpBar.getBounds(), juce::Rectangle<int> (0, 430, 824, 26));
    EXPECT_EQ (dice->getBounds(), juce::Rectangle<int> (782, 205, 18, 18));
}
