/*
 * Runs the common part of a toolkit plug-in editor. The constructor starts the help strip and sets
 * the resize limits and aspect ratio from the layout. initialiseShell then builds the dice from
 * the filter and actions the derived editor has filled in, and gives the window its design size.
 * layoutShell re-places the strip and dice at the current scale. A dice button with no registered
 * action ends in randomiseSection, which nudges each matching parameter inside its own change
 * gesture.
 */
#include "toolkit/shell/EditorShell.h"

#include "toolkit/layout/LayoutPlacement.h"
#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/theme/Theme.h"

#include <cmath>

namespace qv
{
namespace
{
// A normalised value a host may have set to anything, read as 0..1.
float normalised (float value) noexcept { return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f; }

// Bracketing the single set with begin and end tells the host it is one complete user change.
void sendWithGesture (juce::AudioProcessorParameter& parameter, float value)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (value);
    parameter.endChangeGesture();
}
} // namespace

EditorShell::EditorShell (juce::AudioProcessor& processorToEdit, juce::String windowTitle,
                          layout::Result solvedLayout) :
    juce::AudioProcessorEditor (processorToEdit), title (std::move (windowTitle)), layout (std::move (solvedLayout))
{
    // The strip must never be the component under the mouse it describes.
    helpBar.setInterceptsMouseClicks (false, false);
    // Starts at 1 so the strip can paint before layoutShell first gives it the real scale.
    helpBar.scale = 1.0f;
    helpBar.startTimer (HelpBar::pollIntervalMs);
    addAndMakeVisible (helpBar);

    setResizable (true, true);

    // A layout of 800 x 500 gives limits of 480 x 300 to 2000 x 1250 at a ratio of 1.6; a layout
    // without a positive size leaves the window unconstrained.
    const auto w = (double) layout.width, h = (double) layout.height;
    if (w > 0.0 && h > 0.0)
    {
        setResizeLimits (juce::roundToInt (smallestScale * w), juce::roundToInt (smallestScale * h),
                         juce::roundToInt (largestScale * w), juce::roundToInt (largestScale * h));
        getConstrainer()->setFixedAspectRatio (w / h);
    }
}

EditorShell::~EditorShell() = default;

void EditorShell::invoke (const std::function<void()>& action)
{
    if (action)
        action();
}

float EditorShell::getScale() const noexcept
{
    // A window 1200 wide over a design width of 800 gives 1.5.
    return layout.width > 0 ? (float) getWidth() / (float) layout.width : 1.0f;
}

void EditorShell::initialiseShell()
{
    // The dice read isRandomisable and sectionActions as they are at this moment, so later changes
    // to either have no effect on the buttons.
    dice.attach (
        *this, layout, isRandomisable,
        [this] (const juce::String& section, const juce::StringArray& ids) { randomiseSection (section, ids); },
        sectionActions, diceHelpText);

    // Keeps the position and only resizes; a negative layout size becomes 0.
    setBounds (getX(), getY(), juce::jmax (0, layout.width), juce::jmax (0, layout.height));
}

void EditorShell::layoutShell()
{
    const auto k = getScale();
    // The dark header is 36 design pixels tall, so at k = 1.5 it is 54.
    getProperties().set (property::darkTop, layout::roundedPixels (36.0 * k));

    helpBar.scale = k;
    helpBar.repaint();

    // The strip is 26 design pixels tall, pinned to the bottom edge, and never taller than the
    // window.
    const auto stripHeight = juce::jmin (getHeight(), layout::roundedPixels (26.0 * k));
    helpBar.setBounds (0, getHeight() - stripHeight, getWidth(), stripHeight);

    dice.layout (k);
}

void EditorShell::randomiseSection (const juce::String&, const juce::StringArray& ids)
{
    for (auto* parameter : getAudioProcessor()->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        // Only ranged parameters listed in this section are rolled.
        if (ranged == nullptr || ! ids.contains (ranged->getParameterID()))
            continue;
        if (isRandomisable && ! isRandomisable (ranged->getParameterID()))
            continue;

        // A value that is not finite counts as 0.
        const auto current = normalised (ranged->getValue());
        const auto r = random.nextFloat();

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged))
        {
            if (r < 0.3f)
            {
                const auto& range = choice->getNormalisableRange();
                // jmax keeps nextInt from being asked for 0 values; the index is snapped to the
                // range and then converted to the normalised value the host expects.
                const auto i = random.nextInt (juce::jmax (1, choice->choices.size()));
                sendWithGesture (*choice, range.convertTo0to1 (range.snapToLegalValue ((float) i)));
            }
        }
        else if (dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr)
        {
            if (r < 0.15f)
                sendWithGesture (*ranged, current > 0.5f ? 0.0f : 1.0f);
        }
        else
        {
            // The step is ±30 % of the range: from 0.5, r = 0.9 gives 0.5 + 0.8 × 0.3 = 0.74 and r
            // = 0 gives 0.2; the clamp holds the result at the ends.
            sendWithGesture (*ranged, juce::jlimit (0.0f, 1.0f, current + (2.0f * r - 1.0f) * 0.3f));
        }
    }
}

bool EditorShell::defaultIsRandomisable (const juce::String& id)
{
    // The match is exact and case-sensitive, so "Gain" or "outputGain" can still be rolled.
    for (const auto* level : { "output", "gain", "volume", "mix", "master" })
        if (id == level)
            return false;
    return true;
}
} // namespace qv
