/*
 * Builds the paint state of a knob from a rotary slider: its range, value, default, mouse and
 * focus state, and its component properties. The property identifiers are made once. Three helpers
 * turn property vars into a float, a whole number or a colour, so that an absent key reads as 0 or
 * false. readKnobState takes the position and angles the caller already has and fills in
 * everything else. The preview property can force the hovered, pressed or focused look without any
 * mouse or keyboard.
 */
#include "toolkit/knob/KnobState.h"
#include "toolkit/properties/ComponentProperties.h"

#include <limits>

namespace qv
{
namespace
{
const juce::Identifier previewStateKey { property::knobPreviewState };
const juce::Identifier varyRangeKey { property::varyRange };
const juce::Identifier varyLiveKey { property::varyLive };
const juce::Identifier arcColourKey { property::arcColour };
const juce::Identifier bipolarKey { property::bipolar };
const juce::Identifier bypassedKey { property::bypassed };
const juce::Identifier modDepthKey { property::modDepth };
const juce::Identifier modValueKey { property::modValue };
const juce::Identifier modColourKey { property::modColour };
const juce::Identifier readableModulationKey { property::readableModulation };

float numberOf (const juce::NamedValueSet& properties, const juce::Identifier& key)
{
    // getWithDefault gives 0.0 for an absent key, so an unset vary range, vary live or modulation
    // value reads as 0.
    return (float) (double) properties.getWithDefault (key, 0.0);
}

// A whole number as juce::var converts it, but a double that no integer
// holds (NaN, infinite, huge) reads as 0 instead of overflowing the cast.
juce::int64 wholeNumberOf (const juce::var& value)
{
    if (value.isDouble())
    {
        const auto d = (double) value;
        // 9.0e18 lies below the int64 limit of about 9.22e18, so the cast stays defined. For
        // example, 1e19 reads as 0, and NaN fails the comparison and also reads as 0.
        return std::abs (d) < 9.0e18 ? (juce::int64) d : 0;
    }

    return (juce::int64) value;
}

// Colours travel as ints holding the 32-bit ARGB value.
juce::Colour colourOf (const juce::var& value) { return juce::Colour ((juce::uint32) wholeNumberOf (value)); }
} // namespace

int knobPreviewState (const juce::Slider& slider)
{
    // A stored value outside int is clamped rather than wrapped: 5e9 becomes INT_MAX.
    const auto state = wholeNumberOf (slider.getProperties()[previewStateKey]);
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), state);
}

KnobState readKnobState (const juce::Slider& slider, float position, float startAngle, float endAngle)
{
    // JUCE declares the proportion mapping non-const although it only reads.
    auto& mapping = const_cast<juce::Slider&> (slider);
    const auto& properties = slider.getProperties();
    const auto minimum = slider.getMinimum();
    const auto maximum = slider.getMaximum();
    const auto defaultValue = slider.getDoubleClickReturnValue();

    KnobState st;
    st.position = position;
    st.startAngle = startAngle;
    st.endAngle = endAngle;

    // An explicit bipolar property wins. Without one, a range that crosses zero, such as -12..12,
    // is bipolar.
    const bool bipolar =
        properties.contains (bipolarKey) ? (bool) properties[bipolarKey] : (minimum < 0.0 && maximum > 0.0);
    if (bipolar)
    {
        // The origin is 0 clamped into the range. For -12..12 it is 0, for -24..-6 it is -6, and
        // for a forced-bipolar 2..10 it is 2. A knob that is not bipolar keeps originPosition at
        // 0.
        const auto origin = minimum > 0.0 ? minimum : juce::jmin (maximum, 0.0);
        st.originPosition = (float) mapping.valueToProportionOfLength (origin);
    }

    // The default is clamped into the range first: with 0..10, a default of 15 maps to 10 and -3
    // maps to 0.
    const auto clampedDefault = minimum > defaultValue ? minimum : juce::jmin (maximum, defaultValue);
    st.defaultPosition = (float) mapping.valueToProportionOfLength (clampedDefault);
    // The tolerance is a thousandth of the range plus half a step. For 0..100 with interval 1 it
    // is 0.6, so 50.4 counts as the default 50.
    st.atDefault =
        std::abs (slider.getValue() - defaultValue) < (maximum - minimum) * 0.001 + slider.getInterval() * 0.5;

    const auto preview = knobPreviewState (slider);
    st.enabled = slider.isEnabled();
    // A disabled knob never looks pressed or hovered, even under a preview.
    st.pressed = st.enabled && (slider.isMouseButtonDown() || preview == KnobPreview::pressed);
    st.hovered = st.enabled && (st.pressed || preview == KnobPreview::hovered || slider.isMouseOverOrDragging());
    // Focus is not gated by enabled.
    st.focused = slider.hasKeyboardFocus (true) || preview == KnobPreview::focused;

    // The modulation ring exists only when a depth is set. Without a colour property, the ring
    // keeps KnobModulation's default colour.
    if (properties.contains (modDepthKey))
    {
        KnobModulation modulation;
        modulation.depth = numberOf (properties, modDepthKey);
        modulation.value = numberOf (properties, modValueKey);
        if (properties.contains (modColourKey))
            modulation.colour = colourOf (properties[modColourKey]);
        modulation.readable = (bool) properties.getWithDefault (readableModulationKey, false);
        st.modulation = modulation;
    }

    st.varyRange = numberOf (properties, varyRangeKey);
    st.varyLive = numberOf (properties, varyLiveKey);
    // When the property is absent, arcColour stays empty so the painter picks its own colour.
    if (properties.contains (arcColourKey))
        st.arcColour = colourOf (properties[arcColourKey]);
    st.bypassed = (bool) properties.getWithDefault (bypassedKey, false);
    return st;
}
} // namespace qv
