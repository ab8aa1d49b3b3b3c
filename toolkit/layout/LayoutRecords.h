#pragma once

#include "toolkit/knob/KnobGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

// The declarative description of an editor window and its solved form. Every
// length is in design pixels (unscaled); names compare exactly. Plain records,
// copied and moved by value, message thread only.
namespace qv::layout
{
// What a cell holds: an item's or a source item's control kind, copied into
// its cell, or the kind the solver gives the cells it makes itself. The
// values are the codes a declaration stores; any other value is a control
// 24 px tall.
enum class Kind : int
{
    knob = 0, // fills its whole item cell
    box = 1, // a control 26 px tall (a choice box)
    button = 2, // a control 24 px tall
    titleButton = 3, // a section's dice, a title-bar button, a column icon
    area = 4, // the source strip, the work area, a work column, a banner
    chip = 7, // a column's header chip; a source item 16 px tall
    toggle = 9, // a toggle title-bar button, a chip list
    spacer = 11, // a source item that takes width and makes no cell
    alignedKnob = 12 // a knob too; with alignCaption centred on the row's knob line
};

// A row's height class: the knob roles, whose cells size the row, or a row
// whose items share its width. Any other value is a row 40 px tall.
enum class RowKind : int
{
    large = KnobRole::large,
    medium = KnobRole::medium,
    small = KnobRole::small,
    spread = 3 // also the role of every cell outside a row
};

// The knob role of a row's knobs (the cell's role, as a knob reads it).
constexpr int knobRoleOf (RowKind kind) noexcept { return static_cast<int> (kind); }

// The width of one span unit of a row: a knob role's cell width. Any other
// value is the medium role's.
enum class UnitClass : int
{
    large = 0,
    medium = 1,
    small = 2
};

// A column's colour index that picks the column's own number, and the colour
// index of every cell outside a column.
inline constexpr int columnNumberColour = -1;
inline constexpr int noColour = -1;

// One item of the source strip, a 40 px strip under the header.
struct SourceItem
{
    juce::String name;
    Kind kind = Kind::knob; // chip: 16 px tall, spacer: no cell, else 24 px tall
    float width = 0.0f; // <= 0: flexible
    int minWidth = 0; // what a flexible item counts in the strip's natural width
};

// One column of the work area, a full-width area above the bands.
struct WorkColumn
{
    juce::String name;
    float width = 0.0f; // <= 0: flexible
    bool square = false; // as wide as the work area is high
    int count = 0; // >= 1: also divided into this many stacked sub-cells
};

// A title-bar button (cell, label, toggle) or a column icon (cell, size).
struct HeaderButton
{
    juce::String cell;
    juce::String label;
    bool toggle = false;
    int size = 0;
};

struct ChipList
{
    juce::String cell;
    juce::StringArray items;
};

struct Item
{
    juce::String id; // the cell's name
    int span = 1;
    Kind kind = Kind::knob; // a knob fills its cell; box: 26 px tall; else 24 px tall
    juce::String caption;
    bool alignCaption = false;
};

struct Row
{
    RowKind kind = RowKind::large;
    std::vector<Item> items;
    UnitClass unitClass = UnitClass::large;
};

struct Column
{
    juce::String name; // the header chip's cell
    juce::String title;
    std::vector<Row> rows; // every column has the row structure of the first
    int colourIndex = columnNumberColour;
    std::vector<HeaderButton> icons;
    bool pill = false;
};

// A node of the band tree: a titled section (a leaf) or a split.
struct Band
{
    enum class Kind : int
    {
        section = 0,
        horizontal = 1,
        vertical = 2
    };

    Band (juce::String sectionName, juce::String sectionTitle, std::vector<Row> sectionRows,
          juce::String bannerCell = {});
    explicit Band (std::vector<Band> childBands);

    Kind kind = Kind::section;
    juce::String name;
    juce::String title;
    juce::String banner;
    std::vector<Row> rows;
    std::vector<Column> columns; // when not empty, rows are ignored
    std::vector<HeaderButton> buttons;
    std::vector<Band> children;
    bool stretch = false;
    bool hasDice = true;
    float naturalWidth = 0.0f; // written by measure()
    float naturalHeight = 0.0f;
    float rowWidth = 0.0f;
    std::optional<ChipList> chips;
};

struct Spec
{
    juce::String title;
    std::vector<Band> bands;
    bool wideLeftHeader = false;
    bool wideRightHeader = false;
    int sourceWidth = 0;
    int workHeight = 0;
    std::vector<SourceItem> source;
    std::vector<WorkColumn> work;
};

struct Section
{
    juce::String name, title;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    float naturalHeight = 0.0f;
    juce::StringArray cells; // every cell laid out in this section but its dice cell
    juce::String diceCell;
};

struct Cell
{
    juce::String name;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    RowKind role = RowKind::spread; // the row kind for a row's items
    Kind kind = Kind::knob;
    int colourIndex = noColour;

    juce::Rectangle<float> bounds() const noexcept { return { x, y, w, h }; }
};

struct Header
{
    juce::String name, title;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 16.0f;
    int colourIndex = 0;
    bool pill = false;
};

struct Caption
{
    juce::String text;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 14.0f;
};

struct Result
{
    int width = 0, height = 0; // multiples of 8
    std::vector<Section> sections;
    std::vector<Cell> cells;
    juce::StringArray warnings;
    std::vector<Header> headers;
    std::vector<Caption> captions;

    // The cell of that name, or nullptr.
    const Cell* findCell (const juce::String& cellName) const noexcept;
    const Section* findSection (const juce::String& sectionName) const noexcept;
};
} // namespace qv::layout
