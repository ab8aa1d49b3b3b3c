#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Places the controls of an editor's header: the preset stepper in a centred
// box and a box at the right, left of the brand. Free functions, message
// thread only, called from the editor's resized.
namespace qv::layout
{
// The two boxes of the header's controls, in window pixels.
struct HeaderGeometry
{
    juce::Rectangle<int> presetBox; // centred, for the preset stepper
    juce::Rectangle<int> rightBox; // at the right, left of the brand
};

// Where the header's controls go in a window of that width at scale k. A
// width or scale that leaves no room gives empty boxes.
HeaderGeometry headerGeometry (int width, float k);

// Lays a stepper out in box: the left and right buttons square at its ends,
// the centre between them as wide as its text needs, the three centred
// together in the box and never wider than it.
void placeStepper (juce::Rectangle<int> box, juce::Component& left, juce::Component& right, juce::Component& centre);
} // namespace qv::layout
