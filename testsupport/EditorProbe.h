#pragma once

#include "editor/TesselEditor.h"

// The tests', the bench's and the picture writer's way into a TesselEditor:
// its controls, its refresh (which the timer runs otherwise) and its paint
// without the cached layers. A host reaches none of these.
struct EditorProbe
{
    static void refresh (TesselEditor& e) { e.timerCallback(); }

    static juce::ComboBox& presetBox (TesselEditor& e) noexcept { return e.presetBox; }
    static juce::ComboBox& varyRateBox (TesselEditor& e) noexcept { return e.varyRateBox; }
    static juce::Button& previousPresetButton (TesselEditor& e) noexcept { return e.prevPresetButton; }
    static juce::Button& nextPresetButton (TesselEditor& e) noexcept { return e.nextPresetButton; }
    static juce::ComboBox& lengthBox (TesselEditor& e) noexcept { return e.grid.getLengthBox(); }
    static juce::TextButton& lockButton (TesselEditor& e) noexcept { return e.grid.getLockButton(); }
    static SliceStrip& sliceStrip (TesselEditor& e) noexcept { return e.grid.getSliceStrip(); }
    static juce::Label& hoverLabel (TesselEditor& e) noexcept { return e.fx.getHoverLabel(); }
    static FxRow& fxRow (TesselEditor& e, int index) noexcept { return e.fx.getRow (index); }

    // The knob of a slider parameter; the random-order knob for any other ID.
    static qv::KnobWithLabel& knob (TesselEditor& e, const juce::String& parameterId) noexcept
    {
        if (auto* found = e.output.findKnob (parameterId))
            return *found;
        if (auto* found = e.fx.findKnob (parameterId))
            return *found;
        return e.order.getRandomKnob();
    }

    static int badgeMask (const TesselEditor& e) noexcept { return e.fxBadgeMask; }
    static qv::layout::LookAndFeel& lookAndFeel (TesselEditor& e) noexcept { return e.lookAndFeel; }

    // What paint draws, layer by layer with nothing cached.
    static void paintWithoutCache (TesselEditor& e, juce::Graphics& g) { e.paintWithoutCache (g); }
};
