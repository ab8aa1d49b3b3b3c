#pragma once

#include "testsupport/sheet/SheetStage.h"

#include <functional>
#include <vector>

// The toolkit's picture sheet: every knob role and state, every icon in its
// looks, the help strip and the header and panel painters, laid out in
// titled panels under a header, as a style sheet of the product. The sheet
// test compares it with a committed reference, ondrel_pictures writes its
// parts for a person to look at, and the bench times it. Everything is
// painted at a scale k (component pixels per design pixel), as an editor of k
// times its design width paints. Message thread only.
namespace sheet
{
struct Picture
{
    juce::Image image;
    std::vector<Region> regions;

    // The name of the smallest region that holds point, or an empty string.
    juce::String nameAt (juce::Point<int> point) const;
};

// One part of the sheet: a title, a size in design pixels and a painter that
// draws the part on the stage with its top left corner at the stage's origin.
struct Part
{
    juce::String title;
    int designWidth = 0;
    int designHeight = 0;
    std::function<void (Stage&)> paint;
};

// Knobs of the three roles, each with its name and value plate, in every
// state: normal, hover, pressed, focused, disabled, with a vary range, with a
// live offset inside the range, and the compact name line at rest and hovered.
Part knobStates();

// The thirteen icons in every look: on the light surface at rest, hovered,
// pressed, toggled on and disabled, with the pill at rest, hovered and
// pressed, and on a dark surface at rest, hovered, toggled on and disabled.
Part iconStates();

// The help strip idle, describing a control with a value, and describing one
// with a text long enough to fill it.
Part helpStrips();

// The column chips in the six section colours, unlit and lit, the two
// section-title styles, the brand mark and lockup and a header too narrow
// for the lockup.
Part furniture();

// Every control the look-and-feels paint, in each of its states, on the
// light panel and on the dark header colour.
Part lookAndFeelControls();

// The editor's solved layout in a shell: header, panels, titles, chips,
// captions and separators, the dice of every section and the help strip.
Part editorLayout();

// Every part of the sheet, in order.
std::vector<Part> allParts();

// One part alone on a panel-coloured ground, with a margin around it.
Picture paintPart (const Part& part, float k);

// The whole sheet: the header across the top, then each part in a panel with
// its title.
Picture paintSheet (float k);

// The size of the sheet at scale k, in pixels.
juce::Rectangle<int> sheetBounds (float k);

// Paints the sheet into image, which must be sheetBounds (k) large, and
// returns its regions.
std::vector<Region> paintSheetInto (juce::Image& image, float k);
} // namespace sheet
