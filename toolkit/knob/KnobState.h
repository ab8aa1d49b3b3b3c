#pragma once

#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/theme/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <utility>

namespace qv
{
// The looks "qvKnobPreviewState" forces without any mouse or keyboard.
struct KnobPreview
{
    enum : int
    {
        none = 0,
        hovered = 1,
        pressed = 2,
        focused = 3
    };
};

// A modulation ring around the knob: depth is a signed fraction of the knob's
// angular span, value the source's current value (normally -1..1). range and
// marker, when a caller fills them, give the ring's ends and its dot as
// proportions in place of those derived from depth and value.
struct KnobModulation
{
    float depth = 0.0f;
    float value = 0.0f;
    juce::Colour colour = theme::sectionGreen;
    std::optional<std::pair<float, float>> range;
    std::optional<float> marker;
    bool readable = false;
};

// Everything a knob's picture depends on. Positions are proportions of the
// slider's range (0..1), angles radians clockwise from 12 o'clock.
struct KnobState
{
    float position = 0.0f;
    float startAngle = 0.0f;
    float endAngle = 0.0f;
    float originPosition = 0.0f;
    float defaultPosition = 0.0f;
    bool enabled = true;
    bool hovered = false;
    bool pressed = false;
    bool focused = false;
    bool atDefault = false;
    std::optional<KnobModulation> modulation;
    float varyRange = 0.0f;
    float varyLive = 0.0f;
    std::optional<juce::Colour> arcColour;
    bool bypassed = false;
};

// The slider's "qvKnobPreviewState", 0 when absent.
int knobPreviewState (const juce::Slider& slider);

// Reads the paint state of a rotary slider from its range, value, default,
// mouse and focus state and properties. position is the value's proportion as
// the caller has it (the look-and-feel passes JUCE's).
KnobState readKnobState (const juce::Slider& slider, float position, float startAngle, float endAngle);
} // namespace qv
