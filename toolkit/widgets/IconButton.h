#pragma once

#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/widgets/IconGlyphs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv
{
// A small round button that shows one of thirteen line icons, drawn as paths
// in its centred square so it stays sharp at any size. On a light surface it
// can draw a round pill behind the icon (property "qvIconPill"). Clicks,
// toggling and onClick are juce::Button's. Message thread only.
class IconButton : public juce::Button
{
public:
    using Icon = qv::Icon;
    static constexpr int numIcons = qv::numIcons;

    // The name is the component name and the button's text.
    IconButton (const juce::String& name, Icon icon);
    ~IconButton() override;

    // What the painter needs to know of a button's state.
    struct Look
    {
        bool onDark = false; // drawn on a dark surface (qv::theme::isOnDark)
        bool pill = false; // "qvIconPill" is set
        bool highlighted = false; // under the mouse
        bool down = false; // pressed
        bool lit = false; // toggled on, or highlighted
        bool disabled = false; // the button or an ancestor is disabled
    };

    // Paints the button as paintButton does, in the square centred in area.
    // An icon outside 0..12 draws no glyph; an area that is empty, not
    // finite or absurdly large draws nothing.
    static void paintIcon (juce::Graphics& g, juce::Rectangle<float> area, int icon, const Look& look);

    // The glyph colour for a look.
    static juce::Colour glyphColour (const Look& look);

    // An IconButton::Icon value, fixed at construction.
    const int icon;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
} // namespace qv
