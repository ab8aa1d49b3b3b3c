#pragma once

// Where the editor puts its slice strip at its design size (824 x 456, scale
// 1), in editor pixels, written out for the tests: the editor's own tests
// check the strip is there, and the window tests press on it through the
// bundle, where nothing of the editor's code can be asked.
namespace expectedlayout
{
struct Box
{
    int x, y, width, height;
};

inline constexpr Box sliceStrip { 168, 72, 632, 60 };

// The strip's columns start and end this far inside it (4 drawing units).
inline constexpr int stripColumnInset = 4;
} // namespace expectedlayout
