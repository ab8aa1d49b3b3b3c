/*
 * Tests the layout solver. `measure` computes a band's natural size from its rows and children.
 * `placeBand` lays a measured band into a rectangle, adding cells, sections and warnings to a
 * `Result`. `solve` does both for a whole `Spec` inside the frame around the header and rounds the
 * window to multiples of 8. Each test measures a band before placing it, since placing reads
 * `naturalWidth` and `naturalHeight`. `sixPerCharacter` replaces font measurement, so every
 * title-bar width is known here.
 */
#include "toolkit/layout/LayoutSolver.h"
#include "editor/layout/EditorLayoutSpec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qv::layout;
using editorlayout::item;
using editorlayout::row;

namespace
{
// Title-bar texts measured as 6 px a character, so widths are known here.
const TextWidth sixPerCharacter = [] (const juce::String& text) { return 6.0f * (float) text.length(); };

// A missing cell comes back as a −1 rectangle, so the comparison fails with a clear value instead
// of dereferencing null.
juce::Rectangle<float> cellBounds (const Result& result, const juce::String& name)
{
    const auto* cell = result.findCell (name);
    return cell != nullptr ? cell->bounds() : juce::Rectangle<float> { -1.0f, -1.0f, -1.0f, -1.0f };
}
} // namespace

// A split's natural width is its children's widths plus an 8 px gap, and its height is the tallest
// child. For example, 136 + 472 + 8 = 616 and max(140, 124) = 140; likewise 600 + 192 + 8 = 800
// and max(206, 216) = 216.
TEST (LayoutSolver, MeasuresTheEditorsBands)
{
    auto spec = editorlayout::spec();
    for (auto& band : spec.bands)
        measure (band);

    struct Case
    {
        const Band& band;
        float width, height;
    };
    const Case cases[] = {
        { spec.bands[0], 616.0f, 140.0f },
        { spec.bands[0].children[0], 136.0f, 140.0f },
        { spec.bands[0].children[1], 472.0f, 124.0f },
        { spec.bands[1], 800.0f, 216.0f },
        { spec.bands[1].children[0], 600.0f, 206.0f },
        { spec.bands[1].children[1], 192.0f, 216.0f },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.band.naturalWidth, c.width) << c.band.name;
        EXPECT_EQ (c.band.naturalHeight, c.height) << c.band.name;
    }
    EXPECT_EQ (spec.bands[1].children[0].rowWidth, 64.0f);
}

TEST (LayoutSolver, SolvesTheEditorsSpecToItsDesignPixels)
{
    // The full editor spec gives an 824 by 456 window with no warnings.
    const auto result = solve (editorlayout::spec(), sixPerCharacter);
    EXPECT_EQ (result.width, 824);
    EXPECT_EQ (result.height, 456);
    EXPECT_TRUE (result.warnings.isEmpty()) << result.warnings.joinIntoString ("; ");
    EXPECT_NEAR (headerWidthEstimate ("Tessel", true, false), 356.0f, 0.5f);

    struct Expected
    {
        const char* cell;
        juce::Rectangle<float> bounds;
    };
    // The sections are laid out with 8 px gaps. grid starts at 148 + 8 = 156 after order, fx at 48
    // + 146 + 8 = 202, and output at 12 + 600 + 8 = 620.
    const Expected cells[] = {
        { "random", { 24, 75, 112, 104 } },
        { "wave", { 168, 72, 632, 48 } },
        { "freq", { 172, 145, 150, 26 } },
        { "slices", { 330, 145, 150, 26 } },
        { "length", { 488, 145, 150, 26 } },
        { "lock", { 646, 139, 150, 24 } },
        { "grid$dice", { 782, 51, 18, 18 } },
        { "order$dice", { 118, 51, 18, 18 } },
        { "feedback", { 632, 226, 84, 90 } },
        { "smooth", { 716, 226, 84, 90 } },
        { "mix", { 674, 316, 84, 90 } },
        { "badge-double", { 28, 228, 56, 16 } },
        { "badge-crush", { 540, 228, 56, 16 } },
        { "double_chance", { 24, 248.5f, 64, 90 } },
        { "crush_chance", { 536, 248.5f, 64, 90 } },
        { "double_amt", { 24, 343.5f, 64, 60 } },
        { "tape_amt", { 472, 343.5f, 64, 60 } },
    };
    for (const auto& c : cells)
        EXPECT_EQ (cellBounds (result, c.cell), c.bounds) << c.cell;

    struct ExpectedSection
    {
        const char* name;
        juce::Rectangle<float> bounds;
    };
    const ExpectedSection sections[] = {
        { "order", { 12, 48, 136, 146 } },
        { "grid", { 156, 48, 656, 146 } },
        { "fx", { 12, 202, 600, 216 } },
        { "output-section", { 620, 202, 192, 216 } },
    };
    // Every section names its dice cell as the section name plus "$dice" and keeps it out of its
    // own cell list. The cell list follows declaration order, as the grid case shows.
    ASSERT_EQ (result.sections.size(), 4u);
    for (const auto& s : sections)
    {
        const auto* section = result.findSection (s.name);
        ASSERT_NE (section, nullptr) << s.name;
        EXPECT_EQ (juce::Rectangle<float> (section->x, section->y, section->w, section->h), s.bounds) << s.name;
        EXPECT_EQ (section->diceCell, juce::String (s.name) + "$dice");
        EXPECT_FALSE (section->cells.contains (section->diceCell)) << s.name;
    }
    EXPECT_EQ (result.findSection ("grid")->cells, juce::StringArray ({ "wave", "freq", "slices", "length", "lock" }));

    // Header j and the fx amount cell of column j both carry colour index j, which is how the
    // placement test colours sliders.
    ASSERT_EQ (result.headers.size(), 9u);
    for (int j = 0; j < 9; ++j)
    {
        EXPECT_EQ (result.headers[(size_t) j].colourIndex, j);
        EXPECT_EQ (result.findCell (editorlayout::cell::fxAmount (j))->colourIndex, j);
    }

    // The caption is its cell widened by 4 px on each side and placed 14 px above it: freq at
    // (172, 145, 150) gives (168, 131, 158).
    ASSERT_EQ (result.captions.size(), 3u);
    EXPECT_EQ (result.captions[0].text, "Freq");
    EXPECT_EQ (juce::Rectangle<float> (result.captions[0].x, result.captions[0].y, result.captions[0].w, 14.0f),
               juce::Rectangle<float> (168, 131, 158, 14));
}

// A knob in a row of its own role and unit class fills exactly that role's
// design cell, so a knob placed there is drawn at its design size.
TEST (LayoutSolver, KnobRowsAreSizedFromTheKnobRoles)
{
    struct Case
    {
        RowKind row;
        UnitClass unit;
        int role;
    };
    // A cell starts 12 px in and 24 px down, below the title bar. Its size is exactly the role's
    // knob geometry, the second knob follows directly, and the band's natural height adds 36 to
    // one cell height.
    for (const auto& c : { Case { RowKind::large, UnitClass::large, qv::KnobRole::large },
                           Case { RowKind::medium, UnitClass::medium, qv::KnobRole::medium },
                           Case { RowKind::small, UnitClass::small, qv::KnobRole::small } })
    {
        Band band ("s", "S", { row (c.row, c.unit, { item ("a", Kind::knob), item ("b", Kind::knob) }) });
        measure (band);
        Result result;
        // Placing into exactly the natural size leaves no spare space to share out.
        placeBand (result, band, { 0, 0, band.naturalWidth, band.naturalHeight }, sixPerCharacter);
        const auto geometry = qv::knobGeometry (c.role);
        EXPECT_EQ (cellBounds (result, "a"), juce::Rectangle<float> (12, 24, geometry.cellWidth, geometry.cellHeight))
            << c.role;
        EXPECT_EQ (cellBounds (result, "b").getX(), 12.0f + geometry.cellWidth) << c.role;
        EXPECT_EQ (result.findCell ("a")->role, c.row);
        EXPECT_EQ (band.naturalHeight, 36.0f + geometry.cellHeight) << c.role;
    }
}

// With no bands, the window is the header estimate rounded up to a multiple of 8 and 88 px tall,
// with no cells or sections.
TEST (LayoutSolver, EmptySpecIsTheFrameAroundTheHeader)
{
    Spec spec;
    spec.title = "Tessel";
    const auto result = solve (spec, sixPerCharacter);
    EXPECT_EQ (result.width, 8 * (int) std::ceil (headerWidthEstimate ("Tessel", false, false) / 8.0f));
    EXPECT_EQ (result.height, 88);
    EXPECT_TRUE (result.cells.empty());
    EXPECT_TRUE (result.sections.empty());
}

TEST (LayoutSolver, SharesOfSpareSpaceRoundAsDeclared)
{
    // Two sections of equal natural width, 5 px of spare width between them:
    // the first gets roundToInt (2.5) = 2, the last the remaining 3.
    Band left ("left", "L", { row (RowKind::large, UnitClass::large, { item ("a", Kind::knob) }) });
    Band right ("right", "R", { row (RowKind::large, UnitClass::large, { item ("b", Kind::knob) }) });
    Band split ({ left, right });
    // Each single large-knob section measures 136 wide and 140 tall, which the checks below add
    // their shares to.
    measure (split);
    Result side;
    placeBand (side, split, { 0, 0, split.naturalWidth + 5.0f, split.naturalHeight }, sixPerCharacter);
    EXPECT_EQ (side.sections[0].w, 136.0f + 2.0f);
    EXPECT_EQ (side.sections[1].w, 136.0f + 3.0f);

    // Stacked, 5 px of spare height: the first gets floor (2.5 + 0.5) = 3.
    split.kind = Band::Kind::vertical;
    measure (split);
    Result stacked;
    placeBand (stacked, split, { 0, 0, split.naturalWidth, split.naturalHeight + 5.0f }, sixPerCharacter);
    EXPECT_EQ (stacked.sections[0].h, 140.0f + 3.0f);
    EXPECT_EQ (stacked.sections[1].h, 140.0f + 2.0f);
    // The second stacked section starts after the first's grown height and one `bandGap`.
    EXPECT_EQ (stacked.sections[1].y, 140.0f + 3.0f + bandGap);

    // Without any stretching child, spare width goes to all in proportion.
    Band wide ("wide", "W",
               { row (RowKind::large, UnitClass::large,
                      { item ("c", Kind::knob), item ("d", Kind::knob), item ("e", Kind::knob) }) });
    Band narrow ("narrow", "N", { row (RowKind::large, UnitClass::large, { item ("f", Kind::knob) }) });
    Band uneven ({ wide, narrow });
    measure (uneven);
    Result proportional;
    placeBand (proportional, uneven, { 0, 0, uneven.naturalWidth + 100.0f, 140.0f }, sixPerCharacter);
    // The natural widths are 360 and 136, so wide gets roundToInt(100 × 360 / 496) =
    // roundToInt(72.58) = 73 and narrow gets the remaining 27.
    const auto wideShare = (float) juce::roundToInt (100.0f * 360.0f / 496.0f);
    EXPECT_EQ (proportional.sections[0].w, 360.0f + wideShare);
    EXPECT_EQ (proportional.sections[1].w, 136.0f + 100.0f - wideShare);
}

// Two large rows beside one spread row make the halves 244 and 76 tall. That gives one warning for
// the imbalance and one for more than 48 px of unused height in the short panel.
TEST (LayoutSolver, WarnsOfSlackAndUnbalancedBands)
{
    Band tall ("tall", "T",
               { row (RowKind::large, UnitClass::large, { item ("a", Kind::knob) }),
                 row (RowKind::large, UnitClass::large, { item ("b", Kind::knob) }) });
    Band shortOne ("short", "S", { row (RowKind::spread, UnitClass::large, { item ("c", Kind::box) }) });
    Spec spec;
    spec.bands = { Band ({ tall, shortOne }) };
    const auto result = solve (spec, sixPerCharacter);

    // 244 tall against 76: unbalanced when measured. The window rounds 330 up
    // to 336, so the band is 250 tall and the short panel has 174 px of slack.
    EXPECT_TRUE (result.warnings.contains ("Unbalanced band: short 76 of 244"))
        << result.warnings.joinIntoString ("; ");
    EXPECT_TRUE (result.warnings.contains ("short: vertical slack >48"));
    // The slack is still spread over the rows: the one row sits in the middle of it.
    EXPECT_EQ (cellBounds (result, "c").getY(), 48.0f + 24.0f + 174.0f / 2.0f + (40.0f - 26.0f) / 2.0f);
}

TEST (LayoutSolver, TitleBarFurnitureRunsRightToLeftFromTheDice)
{
    Band section ("s", "S",
                  { row (RowKind::large, UnitClass::large,
                         { item ("a", Kind::knob), item ("b", Kind::knob), item ("c", Kind::knob) }) });
    section.chips = ChipList { "chips", { "ab", "" } };
    section.buttons = { { "one", "One", false, 0 }, { "two", "Toggle", true, 0 } };
    measure (section);
    Result result;
    // A 360-wide rectangle puts the right edge at 348 after 12 px of padding.
    placeBand (result, section, { 0, 0, 360, 140 }, sixPerCharacter);

    // Right edge 348; dice 330..348; chips: max(12 + 24, 16) + max(0 + 24, 16) = 60 wide.
    EXPECT_EQ (cellBounds (result, "s$dice"), juce::Rectangle<float> (330, 3, 18, 18));
    EXPECT_EQ (cellBounds (result, "chips"), juce::Rectangle<float> (266, 3, 60, 20));
    // The toggle is "Toggle", 36 + 14 = 50 wide, ending 3 px left of the chips at 266 − 3 = 263.
    // "One" is 18 + 14 = 32 wide and sits another 3 px further left.
    EXPECT_EQ (cellBounds (result, "two"), juce::Rectangle<float> (263 - 50, 3, 50, 20));
    EXPECT_EQ (cellBounds (result, "one"), juce::Rectangle<float> (213 - 3 - 32, 3, 32, 20));
    EXPECT_EQ (result.findCell ("two")->kind, Kind::toggle);
    EXPECT_EQ (result.findCell ("one")->kind, Kind::titleButton);
}

// The square column is as wide as the work height, the stack column is fixed at 120 with three
// sub-cells, and the remaining column takes what is left.
TEST (LayoutSolver, WorkColumnsAndSubCells)
{
    Spec spec;
    spec.workHeight = 100;
    WorkColumn square { "pad", 0.0f, true, 0 };
    WorkColumn stack { "list", 120.0f, false, 3 };
    WorkColumn rest { "rest", 0.0f, false, 0 };
    spec.work = { square, stack, rest };
    const auto result = solve (spec, sixPerCharacter);

    // 88 of frame + 108 of work area on the eight-grid: no slack.
    EXPECT_EQ (result.height, 200);
    // The window height 200 leaves 6 px over the 194 the layout needs, and that slack is added to
    // the work height, making 106.
    const auto slack = 200.0f - 194.0f;
    const auto height = 100.0f + slack;
    EXPECT_EQ (cellBounds (result, "pad"), juce::Rectangle<float> (12, 48, height, height));
    // Three sub-cells share 106 px less two 4 px gaps: (106 − 8) / 3 each, placed one gap apart to
    // the right of the square column at 12 + 106 + 8.
    const auto sub = (height - 8.0f) / 3.0f;
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ (cellBounds (result, "list/" + juce::String (j)),
                   juce::Rectangle<float> (12 + height + 8, 48 + (float) j * (sub + 4.0f), 120, sub));
    // Sub-cells are numbered from 0 to count − 1, so a fourth name does not exist.
    EXPECT_FALSE (result.findCell ("list/3"));
}

// Every degenerate spec must still give a window between 0 and `largestDesignSide` wide and at
// least 88 tall. Both sides must be multiples of 8, every cell must be finite, and there must be
// no more than 5000 cells, even for a billion sub-cells or 2000 columns.
TEST (LayoutSolver, AbsurdSpecsGiveAUsableResult)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto huge = std::numeric_limits<float>::max();

    struct Case
    {
        const char* what;
        std::function<void (Spec&)> make;
    };
    const Case cases[] = {
        { "a split without children", [] (Spec& s) { s.bands = { Band (std::vector<Band> {}) }; } },
        { "splits that measure nothing",
          [] (Spec& s) {
              s.bands = { Band ({ Band (std::vector<Band> {}), Band (std::vector<Band> {}) }) };
          } },
        { "a section without rows", [] (Spec& s) { s.bands = { Band ("empty", "E", {}) }; } },
        { "spans of 0 in a spread row",
          [] (Spec& s)
          {
              auto r = row (RowKind::spread, UnitClass::large, { item ("a", Kind::box), item ("b", Kind::box) });
              for (auto& i : r.items)
                  i.span = 0;
              s.bands = { Band ("zero", "Z", { r }) };
          } },
        { "negative and huge spans",
          [] (Spec& s)
          {
              auto r = row (RowKind::large, UnitClass::large, { item ("a", Kind::knob), item ("b", Kind::knob) });
              r.items[0].span = -5;
              r.items[1].span = std::numeric_limits<int>::max();
              s.bands = { Band ("big", "B", { r }) };
          } },
        { "NaN and infinite source widths",
          [nan, huge] (Spec& s) {
              s.source = { { "a", Kind::knob, nan, 10 }, { "b", Kind::knob, huge, 0 }, { "c", Kind::knob, -huge, -7 } };
          } },
        { "negative and huge work areas", [] (Spec& s) { s.workHeight = -400; } },
        { "a work column of a billion sub-cells",
          [] (Spec& s)
          {
              s.workHeight = 100;
              s.work = { { "w", 0.0f, false, 1000000000 } };
          } },
        { "NaN work widths",
          [nan] (Spec& s) {
              // A comma expression sets both fields in one statement.
              s.workHeight = 50, s.work = { { "w", nan, false, 2 } };
          } },
        { "more columns than pixels",
          [] (Spec& s)
          {
              Band many ("many", "M", {});
              for (int i = 0; i < 2000; ++i)
              {
                  Column column;
                  column.name = "c" + juce::String (i);
                  column.rows = { row (RowKind::small, UnitClass::small, {}) };
                  many.columns.push_back (column);
              }
              s.bands = { many };
          } },
    };

    for (const auto& c : cases)
    {
        Spec spec;
        c.make (spec);
        const auto result = solve (spec, sixPerCharacter);
        EXPECT_GE (result.width, 0) << c.what;
        EXPECT_LE (result.width, largestDesignSide) << c.what;
        EXPECT_GE (result.height, 88) << c.what;
        EXPECT_LE (result.height, largestDesignSide) << c.what;
        EXPECT_EQ (result.width % 8, 0) << c.what;
        EXPECT_EQ (result.height % 8, 0) << c.what;
        for (const auto& cell : result.cells)
        {
            EXPECT_TRUE (std::isfinite (cell.x) && std::isfinite (cell.y)) << c.what << " " << cell.name;
            EXPECT_TRUE (std::isfinite (cell.w) && std::isfinite (cell.h)) << c.what << " " << cell.name;
        }
        EXPECT_LE (result.cells.size(), 5000u) << c.what;
    }
}

TEST (LayoutSolver, CellsTooNarrowForTheirContentWarnOrOverflowAsDeclared)
{
    // Fixed work columns wider than the window: the solver says so and still
    // lays every column out.
    Spec spec;
    spec.workHeight = 40;
    spec.work = { { "wide", 900.0f, false, 0 }, { "wider", 900.0f, false, 0 } };
    const auto result = solve (spec, sixPerCharacter);
    EXPECT_TRUE (result.warnings.contains ("Workspace narrower than its fixed parts"))
        << result.warnings.joinIntoString ("; ");
    // The second fixed column is still placed after the first and its 8 px gap, even though that
    // runs past the window.
    EXPECT_EQ (cellBounds (result, "wider").getX(), 12.0f + 900.0f + 8.0f);

    // A row wider than its panel is centred, so it starts left of the panel;
    // a width shortfall itself is not reported.
    Band narrow ("narrow", "N",
                 { row (RowKind::large, UnitClass::large,
                        { item ("a", Kind::knob), item ("b", Kind::knob), item ("c", Kind::knob) }) });
    measure (narrow);
    Result placed;
    placeBand (placed, narrow, { 0, 0, 200, narrow.naturalHeight }, sixPerCharacter);
    // The panel's inner width is 200 − 24 = 176 against a 336 px row, so centring shifts the row
    // by (176 − 336) / 2 = −80. That puts "a" at 12 − 80 = −68.
    EXPECT_EQ (cellBounds (placed, "a").getX(), 12.0f + (176.0f - 336.0f) / 2.0f);
    EXPECT_TRUE (placed.warnings.isEmpty());
}
