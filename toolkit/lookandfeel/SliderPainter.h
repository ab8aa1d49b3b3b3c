#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The look-and-feel's linear sliders, painted from a plain description of
// the slider's state so that every look can be drawn without a window.
// Message thread only.
namespace qv
{
struct LinearSliderLook
{
    bool enabled = true; // the slider and all its parents are enabled
    bool onDark = false; // drawn on a dark surface (bar styles only)
    bool hovered = false; // under the mouse or being dragged: the thumb rim lights up
    bool focused = false; // the slider or a child has the keyboard focus: a ring round the thumb
    std::optional<juce::Colour> valueColour; // the slider's own track colour, when it sets one
};

// What the look-and-feel reads from a slider for its look.
LinearSliderLook readLinearSliderLook (const juce::Slider& slider);

// The pixel position of the value 0 along a linear slider's track, where its
// fill starts when the slider is bipolar ("bipolar", or a range that spans
// 0); the start of the track (its left end, or its bottom) otherwise.
float linearSliderOrigin (juce::Slider& slider, juce::Rectangle<float> track);

// A bar slider (juce::Slider::LinearBar or LinearBarVertical): a rounded
// bar with its value part filled up to position.
void paintLinearBar (juce::Graphics& g, juce::Rectangle<float> bar, float position, bool vertical,
                     const LinearSliderLook& look);

// A horizontal or vertical linear slider: the track, its fill from origin to
// position, and a small thumb at position.
void paintLinearSlider (juce::Graphics& g, juce::Rectangle<float> area, float position, float origin, bool horizontal,
                        const LinearSliderLook& look);

} // namespace qv
