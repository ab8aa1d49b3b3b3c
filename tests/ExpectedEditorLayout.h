#pragma once

// Where the editor puts its slice strip and a few of its controls at its
// design size (824 x 456, scale 1), in editor pixels, written out for the
// tests: the editor's own tests check they are there, and the window tests
// press on them through the bundle, where nothing of the editor's code can
// be asked.
namespace expectedlayout
{
struct Box
{
    int x, y, width, height;
};

inline constexpr Box sliceStrip { 168, 72, 632, 60 };

// The strip's columns start and end this far inside it (4 drawing units).
inline constexpr int stripColumnInset = 4;

inline constexpr int editorWidth = 824, editorHeight = 456;

// The header: the area the preset name and its chevrons are centred in (the
// name always covers its middle), and the vary-rate box.
inline constexpr Box presetBox { 155, 7, 244, 22 };
inline constexpr Box varyRateBox { 407, 7, 88, 22 };

// The next-preset chevron while each program is shown: the chevrons sit
// either side of the name, as wide as the name is drawn.
inline constexpr Box nextPresetButtons[9] = {
    { 293, 7, 22, 22 }, { 324, 7, 22, 22 }, { 302, 7, 22, 22 }, { 310, 7, 22, 22 }, { 321, 7, 22, 22 },
    { 314, 7, 22, 22 }, { 322, 7, 22, 22 }, { 311, 7, 22, 22 }, { 302, 7, 22, 22 },
};

// The dial of the random-order knob (its slider), which window tests drag
// with Alt held to set its vary range.
inline constexpr Box randomKnobDial { 50, 79, 60, 60 };

// The nine badge chips of the effect matrix, together.
inline constexpr Box fxBadges { 28, 228, 568, 16 };
} // namespace expectedlayout
