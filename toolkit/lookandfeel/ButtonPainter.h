#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The look-and-feel's text buttons and toggle switches, painted from a plain
// description of the button's state so that every look can be drawn without
// a window. Message thread only.
namespace qv
{
struct TextButtonLook
{
    int connectedEdges = 0; // juce::Button::ConnectedOnLeft and the like
    bool toggled = false;
    bool lit = false; // "lit"
    bool enabled = true; // the button and all its parents are enabled
    bool onDark = false; // drawn on a dark surface (qv::theme::isOnDark)
    bool highlighted = false; // under the mouse
    bool down = false; // pressed
    bool focused = false; // the button itself holds the keyboard focus
    bool compact = false; // "qvCompactChoice"
    std::optional<juce::Colour> ownOnColour; // the button's own buttonOnColourId, when it sets one
    bool ownOffColour = false; // the button sets its own buttonColourId
    std::optional<juce::Colour> ownTextOnColour; // the button's own textColourOnId
    std::optional<juce::Colour> ownTextOffColour; // the button's own textColourOffId
};

// What the look-and-feel reads from a button for its look.
TextButtonLook readTextButtonLook (const juce::Button& button, bool highlighted, bool down);

// The body of a text button of that size. background is the colour JUCE
// hands over: the button's on colour when toggled, else its button colour;
// only a button that sets its own colours shows it.
void paintTextButtonBackground (juce::Graphics& g, float width, float height, juce::Colour background,
                                const TextButtonLook& look);

// The colour of a text button's text, its alpha included.
juce::Colour textButtonTextColour (const TextButtonLook& look);

// The box a text button's text is fitted into.
juce::Rectangle<int> textButtonTextBox (int width, int height, const TextButtonLook& look);

// The texts "<" and ">" are drawn as chevrons pointing that way: +1 for ">",
// -1 for "<", 0 for any other text.
int chevronDirection (const juce::String& text);

// A chevron centred in a button of that size, in the current colour.
void paintButtonChevron (juce::Graphics& g, float width, float height, int direction, bool down);

struct ToggleSwitchLook
{
    bool toggled = false;
    bool highlighted = false; // under the mouse
    bool enabled = true;
    bool focused = false; // the button itself holds the keyboard focus
    bool hasText = false; // the track then starts at the left and the text follows it
    std::optional<juce::Colour> ownTickColour; // the button's own tickColourId
};

ToggleSwitchLook readToggleSwitchLook (const juce::ToggleButton& button, bool highlighted);

// The switch's track in a button of that size: left-aligned when the button
// has a text, else centred. Empty when there is no room for it.
juce::Rectangle<float> toggleSwitchTrack (float width, float height, bool hasText);

// The track, its rim, the round thumb and the focus ring.
void paintToggleSwitch (juce::Graphics& g, float width, float height, const ToggleSwitchLook& look);

// The toggle's text font for a button of that height.
juce::Font toggleSwitchFont (float height);
} // namespace qv
