#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

// The declarative description of an editor window and its solved form. Every
// length is in design pixels (unscaled); names compare exactly. Plain records,
// copied and moved by value, message thread only.
namespace qv::layout
{
// One item of the source strip, a 40 px strip under the header.
struct SourceItem
{
    juce::String name;
    int kind = 0; // 7: 16 px tall, 11: a spacer without a cell, else 24 px tall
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
    int kind = 0; // 0 or 12: a knob filling its cell; 1: 26 px tall; else 24 px tall
    juce::String caption;
    bool alignCaption = false;
};

struct Row
{
    int kind = 0; // height class: the knob roles 0, 1, 2, or 3 for a spread row
    std::vector<Item> items;
    int unitClass = 0; // width of one span unit: 0 -> 112, 2 -> 64, else 84
};

struct Column
{
    juce::String name; // the header chip's cell
    juce::String title;
    std::vector<Row> rows; // every column has the row structure of the first
    int colourIndex = -1; // -1: the column's number
    std::vector<HeaderButton> icons;
    bool pill = false;
};

// A node of the band tree: a titled section (a leaf) or a split.
struct Band
{
    enum Kind
    {
        section = 0,
        horizontal = 1,
        vertical = 2
    };

    Band (juce::String sectionName, juce::String sectionTitle, std::vector<Row> sectionRows,
          juce::String bannerCell = {});
    explicit Band (std::vector<Band> childBands);

    int kind = section;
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
    int role = 3; // the row kind for a row's items, else 3
    int kind = 0;
    int colourIndex = -1;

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
