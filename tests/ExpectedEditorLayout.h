#pragma once

// Where the editor puts its slice strip and its preset stepper at its design
// size (824 x 456, scale 1), in editor pixels, written out for the tests: the
// editor's own tests check they are there, and the window tests press on them
// through the bundle, where nothing of the editor's code can be asked.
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

// The header's preset stepper: the preset box between its previous and next
// chevrons (22 x 22 each), the three centred together, so the chevrons sit
// as far apart as the program's name is wide. The box always covers the
// stepper's middle.
inline constexpr int presetStepperTop = 7, presetStepperHeight = 22, presetStepperMiddleX = 277;

// The next chevron's left edge with each program chosen, in program order.
inline constexpr int nextPresetChevronLeft[] = { 293, 324, 302, 310, 321, 314, 322, 311, 302 };
} // namespace expectedlayout
