#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv
{
// A value text split for display: the number and its unit, drawn in two faces.
struct ValueText
{
    juce::String number;
    juce::String unit;
};

// Splits text at its last blank: the number before it, the unit after it; a
// text without a blank after its first character is all number. With
// integerText, a number part made only of "-0123456789." (an empty one too)
// becomes the nearest whole number (halves to even).
ValueText splitValueText (const juce::String& text, bool integerText);

// Where the parts of a value plate go in its area.
struct ValueReadoutLayout
{
    juce::Rectangle<float> plate;
    juce::Font numberFont;
    juce::Font unitFont;
    float gap = 0.0f;
    float numberWidth = 0.0f;
    float unitWidth = 0.0f;
    float lineWidth = 0.0f;
    juce::Rectangle<float> numberArea;
    juce::Rectangle<float> unitArea;
};

// The plate is centred in area: min(area width, 44 x scale) wide while the
// content fits with 18 x scale to spare, else as wide as the content plus
// that, but never wider than the area less 2 x scale.
ValueReadoutLayout layoutValueReadout (juce::Rectangle<float> area, float scale, const ValueText& text);

// The value plate under a knob: a pill that shows text as number and unit, lit
// while the slider is hovered and orange while it is pressed (or previewed
// so). Nothing is drawn for an area or scale that is not a usable size.
void drawValueReadout (juce::Graphics& g, juce::Rectangle<float> area, float scale, juce::Slider& slider,
                       const juce::String& text, bool integerText);
} // namespace qv
