#pragma once

#include "toolkit/knob/KnobGeometry.h"
#include "toolkit/vary/VarySlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv
{
// The toolkit's knob control: a vary slider drawn as a rotary knob, its name
// under it and, where the height allows, the value plate under the name. The
// role's design sizes scale with the component's width; the height decides
// whether the plate fits (full mode) or the name line shows the value while
// the knob is hovered (compact mode). While the vary range is edited, or the
// knob is hovered with Alt held and a range set, the value text gives way to
// the range. The knob itself is painted by the slider through its
// look-and-feel, which reads the role from "qvKnobRole". Message thread only.
//
// It sets no double-click value of its own: an owner that sets one keeps
// Alt+click for the vary range on a bound knob, since the vary slider takes
// every Alt press of an enabled bound knob before the slider sees it.
class KnobWithLabel : public juce::Component, public juce::Slider::Listener
{
public:
    KnobWithLabel (const juce::String& name, int role);
    ~KnobWithLabel() override;

    // A new role: its geometry, the slider's "qvKnobRole", a new layout.
    void setRole (int role);

    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void mouseUp (const juce::MouseEvent&) override { repaint(); }
    void paint (juce::Graphics& g) override;
    void resized() override;

    void sliderValueChanged (juce::Slider*) override { repaint(); }
    void sliderDragStarted (juce::Slider*) override { repaint(); }
    void sliderDragEnded (juce::Slider*) override { repaint(); }

    // Where the parts go at the component's present size.
    struct Layout
    {
        float scale = 0.0f; // component width / cell width, 0 when unusable
        bool full = false; // the value plate fits under the name
        float nameFontHeight = 0.0f;
        juce::Rectangle<float> nameArea;
        juce::Rectangle<float> readoutArea;
    };
    Layout currentLayout() const;

    // The value text: the vary range ("Vary ±25 %") while it is being edited,
    // or while the pointer is over the knob with Alt held and a range set;
    // otherwise the slider's own text for its value.
    juce::String shownText (bool pointerOverKnob, bool altHeld);

    VarySlider slider;
    juce::Label label;
    KnobGeometry geometry = knobGeometry (KnobRole::large);
    bool integerReadout = false;

private:
    void paintCompactLine (juce::Graphics& g, const Layout& layout, bool pointerOverKnob, bool altHeld);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobWithLabel)
};
} // namespace qv
