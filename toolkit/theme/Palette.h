#pragma once

#include <juce_graphics/juce_graphics.h>

// The fixed colours every painter and look-and-feel of the toolkit and the
// editor draws with. One constant per value: a painter that needs a
// translucent variant takes the constant and replaces its alpha
// (juce::Colour::withAlpha) rather than keeping a second constant.
//
// JUCE 7's juce::Colour has no constexpr constructor, so these are inline
// const objects rather than constexpr ones: each is made once when the module
// loads, before any namespace-scope static that a file defines after including
// this header, and has nothing to destroy.
namespace qv::theme
{
// Text and glyphs, lightest first.
inline const juce::Colour cream { 0xfff3e7d8 }; // primary light text, glyphs on dark, knob pointer tip
inline const juce::Colour knobValueText { 0xffebd9c3 }; // knob value text at rest
inline const juce::Colour labelText { 0xffd0bfa6 }; // knob names, labels, combo-box text, captions
inline const juce::Colour sectionTitle { 0xffcbb89f }; // section titles, light style
inline const juce::Colour mutedText { 0xffa29684 }; // help texts, disabled glyphs on dark
inline const juce::Colour dimText { 0xffa09689 }; // section titles, dim style; units, zero values
inline const juce::Colour faintText { 0xff6d665e }; // unlit column headers, disabled or bypassed parts
inline const juce::Colour badgeInk { 0xff0b0c0f }; // letter on the help badge, tooltip outline

// Accents.
inline const juce::Colour amberHighlight { 0xffe6a56e }; // header and help rules, knob rim light, lit buttons
inline const juce::Colour orangeAccent { 0xffc9783f }; // default fill, rotary fill, toggles, pressed outline
inline const juce::Colour deepAccent { 0xffb0602c }; // pressed readout numbers, toggled button outline
inline const juce::Colour brandMark { 0xffd9a679 }; // the brand mark
inline const juce::Colour largeKnobArc { 0xffd4874b }; // default value arc of large knobs
inline const juce::Colour knobPointer { 0xffeccfa6 }; // knob pointer line

// Outlines and rims.
inline const juce::Colour mutedOutline { 0xff6a5d50 }; // highlighted pill rim, lit readout, buttons
inline const juce::Colour thumbRim { 0xff55504a }; // slider thumb rim at rest
inline const juce::Colour toggleTrackRim { 0xff3e3d3c }; // toggle track rim at rest
inline const juce::Colour controlOutline { 0xff3a3a3d }; // button and combo-box outline at rest
inline const juce::Colour outline { 0xff2d2e33 }; // resting pill rim, readouts, menus, column separators

// Knobs.
inline const juce::Colour knobBodyTop { 0xff4a4a4f }; // knob body gradient, three stops
inline const juce::Colour knobBodyMiddle { 0xff1c1d21 };
inline const juce::Colour knobBodyBottom { 0xff131417 }; // also the top of a pressed combo box
inline const juce::Colour knobTrack { 0xff363840 }; // track under the value arc
inline const juce::Colour thumbTop { 0xff2b2c31 }; // knob-body, slider-thumb and toggle-knob gradient
inline const juce::Colour thumbBottom { 0xff111215 };

// Value readout plates (their top is windowBackground).
inline const juce::Colour plateBottom { 0xff131418 }; // also the tooltip background
inline const juce::Colour pressedPlateTop { 0xff2a1d14 };
inline const juce::Colour pressedPlateBottom { 0xff1c1510 };

// Buttons, pills, combo boxes and sliders.
inline const juce::Colour controlTop { 0xff2a2b31 }; // resting pill and button top, rotary outline, tracks
inline const juce::Colour controlShade { 0xff24252b }; // slider thumb, text buttons, button shades
inline const juce::Colour highlightedFill { 0xff1d1e23 }; // the look-and-feel's highlighted fill
inline const juce::Colour buttonBottom { 0xff1c1d22 }; // button gradient, bottom
inline const juce::Colour pillBottom { 0xff1a1b20 }; // resting icon pill, bottom
inline const juce::Colour pressedPillTop { 0xff141519 };
inline const juce::Colour pressedPillBottom { 0xff1d1e22 };
inline const juce::Colour pressedButtonTop { 0xff15161a };
inline const juce::Colour pressedComboBottom { 0xff1a1b1f };
inline const juce::Colour controlBase { 0xff0f1013 }; // slider background, button and toggle base

// Surfaces.
inline const juce::Colour menuBackground { 0xff18191d }; // popup menus, combo-box gradient bottom
inline const juce::Colour widgetBackground { 0xff17181c };
inline const juce::Colour panelTop { 0xff1d1c1f }; // panel body gradient
inline const juce::Colour panelBottom { 0xff151417 };
inline const juce::Colour stripTop { 0xff0d1013 }; // slice-strip background, top
inline const juce::Colour windowBackground { 0xff0c0d10 }; // also the top of a readout plate

// Shadows and sheens, usually at a reduced alpha.
inline const juce::Colour shadow { 0xff000000 };
inline const juce::Colour sheen { 0xffffffff };

// The six colours that tell sections and columns apart, in index order.
enum class SectionColour : int
{
    lavender,
    blue,
    green,
    amber,
    rose,
    sand
};

inline const juce::Colour sectionLavender { 0xffa596d6 };
inline const juce::Colour sectionBlue { 0xff79a8b8 };
inline const juce::Colour sectionGreen { 0xff8fb88d };
inline const juce::Colour sectionAmber { 0xffeaa964 };
inline const juce::Colour sectionRose { 0xffdc8a88 };
inline const juce::Colour sectionSand { 0xffd2c08a };

// The section colour at any index, negative ones included: the index is taken
// modulo 6.
juce::Colour sectionColour (int index);
juce::Colour sectionColour (SectionColour colour);
} // namespace qv::theme
