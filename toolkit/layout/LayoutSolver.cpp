/*
 * Turns a declarative Spec into a Result in design pixels. solve first runs measure on each band
 * tree, bottom-up, which writes natural sizes into every Band. It then picks a window width and
 * height rounded up to multiples of 8, and places from the top down: the source strip, the work
 * area, then the bands one under another. placeBand recurses through splits down to sections,
 * which append their cells, captions, headers and title bar to the Result in order. Placement
 * shares spare space using the measured sizes, so measure must run on a band before placeBand;
 * problems are reported as warnings, never as failures.
 */
#include "toolkit/layout/LayoutSolver.h"

#include <algorithm>
#include <cmath>

namespace qv::layout
{
namespace
{
constexpr float bannerMeasuredHeight = 84.0f; // title bar, banner and bottom margin
constexpr float plainMeasuredHeight = 36.0f; // title bar and bottom margin
constexpr float largestLength = (float) largestDesignSide * 4.0f;

// Lengths from a spec are data: a NaN or an infinity counts as 0, and nothing
// grows beyond what a design could use, so no sum overflows.
float usable (float length) noexcept
{
    // Example: an infinity becomes 0, and 1e30 becomes largestLength.
    return std::isfinite (length) ? juce::jlimit (-largestLength, largestLength, length) : 0.0f;
}

// A span counts what it says, never less than 0 and never so much that a
// product of spans and units overflows.
double spanOf (const Item& item) noexcept { return (double) juce::jlimit (0, 1 << 16, item.span); }

// The sum is a double so that up to 65536 spans times a unit width stays exact; a row with no
// items gives 0.
double spansOf (const Row& row) noexcept
{
    double units = 0.0;
    for (const auto& item : row.items)
        units += spanOf (item);
    return units;
}

// A row's natural width: 3 spans at a unit of 60 gives 180.
float rowContentWidth (const Row& row) noexcept { return usable ((float) (spansOf (row) * spanUnit (row.unitClass))); }

// juce::String of a double prints whole numbers without a decimal point.
juce::String heightText (float height) { return juce::String ((double) height); }

// 8 x ceil (value / 8), within what a design can be.
int onEightGrid (float value, juce::StringArray& warnings, const char* side)
{
    const auto limit = (float) largestDesignSide;
    // The test is written as a negation so that a NaN also fails it and is clamped to the limit,
    // with a warning.
    if (! (value <= limit))
    {
        warnings.add (juce::String ("Layout ") + side + " clamped to " + juce::String (largestDesignSide));
        value = limit;
    }
    // Example: 601 gives ceil(75.125) = 76, so 608; 600 stays 600; a negative value becomes 0.
    return 8 * (int) std::ceil (juce::jmax (0.0f, value) / 8.0f);
}

// A cell of a row's item.
void addItemCell (Result& result, const juce::String& name, juce::Rectangle<float> area, RowKind role, Kind kind,
                  int colourIndex)
{
    result.cells.push_back (
        { name, area.getX(), area.getY(), area.getWidth(), area.getHeight(), role, kind, colourIndex });
}

// A cell outside every row: no knob role, no column colour.
void addCell (Result& result, const juce::String& name, float x, float y, float w, float h, Kind kind)
{
    addItemCell (result, name, { x, y, w, h }, RowKind::spread, kind, noColour);
}

bool isKnob (Kind kind) noexcept { return kind == Kind::knob || kind == Kind::alignedKnob; }

// The design sizes of a row's knobs: the large and small rows' own roles,
// the medium role for every other row.
KnobGeometry knobsOf (RowKind rowKind) noexcept
{
    // A spread row has no knob role of its own, so a caption aligned in it follows the medium knob
    // line.
    if (rowKind == RowKind::large || rowKind == RowKind::small)
        return knobGeometry (knobRoleOf (rowKind));
    return knobGeometry (KnobRole::medium);
}

// Rows of a knob role are that role's cell tall; a small row inside a column
// is shorter, every other row a control's height with its margins.
constexpr float smallRowInColumnHeight = 60.0f;
constexpr float plainRowHeight = 40.0f;

void placeSource (Result& result, const Spec& spec)
{
    const auto width = (float) result.width;
    addCell (result, "$source", sideMargin, headerHeight, width - 2.0f * sideMargin, sourceHeight, Kind::area);

    // The 4 px gaps between items count as fixed width.
    float fixed = 4.0f * (float) juce::jmax (0, (int) spec.source.size() - 1);
    int flexible = 0;
    for (const auto& item : spec.source)
    {
        if (usable (item.width) > 0.0f)
            fixed += usable (item.width);
        else
            ++flexible;
    }
    // Flexible items split what is left after the margins, 16 px of padding, the gaps and the
    // fixed widths. An inner width of 600 with 200 fixed and two flexible items gives (600 - 16 -
    // 200) / 2 = 192 each. The jmax avoids dividing by zero when no item is flexible.
    const auto share = (width - 2.0f * sideMargin - 16.0f - fixed) / (float) juce::jmax (1, flexible);

    auto x = 20.0f;
    for (const auto& item : spec.source)
    {
        const auto w = usable (item.width) > 0.0f ? usable (item.width) : share;
        // A spacer still moves x on by its width and a gap, leaving an empty slot.
        if (item.kind != Kind::spacer)
        {
            // Items are centred vertically in the strip: a chip sits 12 px lower than a 40 px
            // strip's top plus 0.
            const auto h = item.kind == Kind::chip ? 16.0f : 24.0f;
            addCell (result, item.name, x, headerHeight + (sourceHeight - h) / 2.0f, w, h, item.kind);
        }
        x += w + 4.0f;
    }
}

// A work column may ask for any number of sub-cells; more than this are not
// made (a warning says so), since each is a cell the editor would look up.
constexpr int mostSubCells = 256;

void placeWork (Result& result, const Spec& spec, float y, float height)
{
    const auto areaWidth = (float) result.width - 2.0f * sideMargin;
    addCell (result, "$work", sideMargin, y, areaWidth, height, Kind::area);

    // The bandGap between columns counts as fixed width.
    float fixed = bandGap * (float) juce::jmax (0, (int) spec.work.size() - 1);
    int flexible = 0;
    for (const auto& column : spec.work)
    {
        // A square column takes the work height as its width, ahead of any explicit width.
        if (column.square)
            fixed += height;
        else if (usable (column.width) > 0.0f)
            fixed += usable (column.width);
        else
            ++flexible;
    }
    const auto share = (areaWidth - fixed) / (float) juce::jmax (1, flexible);

    auto x = sideMargin;
    for (const auto& column : spec.work)
    {
        const auto w = column.square ? height : (usable (column.width) > 0.0f ? usable (column.width) : share);
        addCell (result, column.name, x, y, w, height, Kind::area);

        if (column.count > mostSubCells)
            result.warnings.add ("Work column " + column.name + ": only " + juce::String (mostSubCells)
                                 + " sub-cells made");
        // A count above 256 is cut to 256, with the warning above; a count of 0 or below makes no
        // sub-cells.
        const auto count = juce::jlimit (0, mostSubCells, column.count);
        if (count >= 1)
        {
            // Sub-cells split the height less 4 px gaps. Height 100 and count 3 give (100 - 8) / 3
            // ≈ 30.67 each, at offsets 0, 34.67 and 69.33, so the last one ends at 100. They are
            // named column/0 up to column/count-1.
            const auto h = (height - (4.0f * (float) count - 4.0f)) / (float) count;
            for (int j = 0; j < count; ++j)
                addCell (result, column.name + "/" + juce::String (j), x, y + (float) j * (h + 4.0f), w, h, Kind::area);
        }
        x += w + bandGap;
    }

    // This warning comes after every column is placed; the columns are still laid out, starting
    // from the left.
    if (areaWidth < fixed)
        result.warnings.add ("Workspace narrower than its fixed parts");
}

void placeSplit (Result& result, const Band& band, juce::Rectangle<float> area, const TextWidth& textWidth)
{
    const auto count = (int) band.children.size();

    if (band.kind == Band::Kind::vertical)
    {
        // Vertical: the spare height is shared equally, with each share rounded, and the last
        // child takes the remainder so the heights fill the area exactly. An extra of 10 among 3
        // children gives 3, 3 and 4.
        const auto extra = area.getHeight() - band.naturalHeight;
        auto given = 0.0f;
        auto y = area.getY();
        for (int i = 0; i < count; ++i)
        {
            const auto& child = band.children[(size_t) i];
            const auto more = i < count - 1 ? std::floor (extra / (float) count + 0.5f) : extra - given;
            given += more;
            const auto height = child.naturalHeight + more;
            placeBand (result, child, { area.getX(), y, area.getWidth(), height }, textWidth);
            y += height + bandGap;
        }
        return;
    }

    // Horizontal: spare width goes to the children that stretch, or to all of
    // them when none does, in proportion to their natural widths.
    const bool anyStretch = std::any_of (band.children.begin(), band.children.end(), hasStretch);
    const auto eligible = [&] (const Band& child) { return ! anyStretch || hasStretch (child); };

    auto total = 0.0f;
    int eligibleCount = 0;
    int lastEligible = -1;
    for (int i = 0; i < count; ++i)
    {
        if (eligible (band.children[(size_t) i]))
        {
            // total is the natural width of the eligible children only; children that are not
            // eligible keep exactly their natural width.
            total += band.children[(size_t) i].naturalWidth;
            ++eligibleCount;
            lastEligible = i;
        }
    }

    const auto extra = area.getWidth() - band.naturalWidth;
    auto given = 0.0f;
    auto x = area.getX();
    for (int i = 0; i < count; ++i)
    {
        const auto& child = band.children[(size_t) i];
        auto more = 0.0f;
        // The last eligible child takes the remainder, so rounding leaves no gap. An extra of 100
        // shared between natural widths 100 and 300 gives round(25) = 25, then 75.
        if (i == lastEligible)
            more = extra - given;
        else if (eligible (child))
            // Children that measure nothing share the spare width equally.
            more = (float) juce::roundToInt (total > 0.0f ? extra * child.naturalWidth / total
                                                          : extra / (float) eligibleCount);
        given += more;
        const auto width = child.naturalWidth + more;
        placeBand (result, child, { x, area.getY(), width, area.getHeight() }, textWidth);
        x += width + bandGap;
    }
}

void placeTitleBar (Result& result, const Band& band, juce::Rectangle<float> area, const TextWidth& textWidth,
                    Section& section)
{
    // Title-bar controls are laid from right to left from the right margin: the dice (18 px
    // square, then a 4 px gap), then the chip list, then the buttons in reverse, so the declared
    // button order reads left to right.
    auto right = area.getRight() - sideMargin;
    const auto y = area.getY() + 3.0f;

    if (band.hasDice)
    {
        section.diceCell = band.name + "$dice";
        addCell (result, section.diceCell, right - 18.0f, y, 18.0f, 18.0f, Kind::titleButton);
        right -= 22.0f;
    }

    if (band.chips.has_value())
    {
        auto width = 0.0f;
        for (const auto& chip : band.chips->items)
            width += juce::jmax (usable (textWidth (chip)) + 24.0f, 16.0f);
        addCell (result, band.chips->cell, right - width, y, width, 20.0f, Kind::toggle);
        right -= width + 3.0f;
    }

    for (auto button = band.buttons.rbegin(); button != band.buttons.rend(); ++button)
    {
        // A button is its label's width plus 14 px, so it is 14 px when text widths count as 0.
        const auto width = usable (textWidth (button->label)) + 14.0f;
        right -= width;
        addCell (result, button->cell, right, y, width, 20.0f, button->toggle ? Kind::toggle : Kind::titleButton);
        right -= 3.0f;
    }
}

void placeSection (Result& result, const Band& band, juce::Rectangle<float> area, const TextWidth& textWidth)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // An index is kept rather than a reference; the reference is taken only after every cell is
    // placed.
    result.sections.push_back ({ band.name, band.title, x, y, w, h, band.naturalHeight, {}, {} });
    const auto sectionIndex = result.sections.size() - 1;
    // Every cell appended from here on belongs to this section; the loop at the end lists them.
    const auto firstCell = result.cells.size();

    const auto slack = h - band.naturalHeight;
    // Slack over 48 px only adds a warning; it is still spread over the rows.
    if (slack > 48.01f)
        result.warnings.add (band.name + ": vertical slack >" + "48");

    const auto& sharingRows = band.columns.empty() ? band.rows : band.columns.front().rows;
    // Slack is shared equally among the rows (the first column's rows when there are columns), and
    // each row's content moves down by half its share, so it sits centred in its grown slot. A
    // slack of 30 over 3 rows grows each slot by 10 and shifts its content by 5. Negative slack
    // counts as 0.
    const auto perRow = sharingRows.empty() ? 0.0f : juce::jmax (0.0f, slack) / (float) sharingRows.size();

    auto cursor = y + titleBarHeight;
    if (band.banner.isNotEmpty())
    {
        addCell (result, band.banner, x + sideMargin, cursor, w - 2.0f * sideMargin, bannerHeight, Kind::area);
        cursor += bannerHeight;
    }

    if (band.columns.empty())
    {
        for (const auto& row : band.rows)
        {
            placeRow (result, row, x + sideMargin, cursor + perRow / 2.0f, w - 2.0f * sideMargin, false, noColour);
            cursor += rowHeight (row.kind, false) + perRow;
        }
    }
    else
    {
        const auto columnWidth = (w - 2.0f * sideMargin) / (float) band.columns.size();
        for (size_t j = 0; j < band.columns.size(); ++j)
        {
            const auto& column = band.columns[j];
            // The column-number colour (-1) colours by position, so the third column gets colour
            // 2.
            const auto colour = column.colourIndex == columnNumberColour ? (int) j : column.colourIndex;
            const auto columnX = x + sideMargin + (float) j * columnWidth;

            auto iconsWidth = 0.0f;
            for (const auto& icon : column.icons)
                iconsWidth += (float) icon.size + 2.0f;

            // The chip is inset 4 px on each side and narrowed by the icons' widths, each icon
            // taking its size plus 2 px.
            const juce::Rectangle<float> chip { columnX + 4.0f, cursor + 2.0f, columnWidth - 8.0f - iconsWidth, 16.0f };
            addCell (result, column.name, chip.getX(), chip.getY(), chip.getWidth(), chip.getHeight(), Kind::chip);
            result.headers.push_back (
                { column.name, column.title, chip.getX(), chip.getY(), chip.getWidth(), 16.0f, colour, column.pill });

            auto iconX = chip.getRight() + 2.0f;
            for (const auto& icon : column.icons)
            {
                const auto size = (float) icon.size;
                // Icons are centred vertically in the column header's height.
                addCell (result, icon.cell, iconX, cursor + (columnHeaderHeight - size) / 2.0f, size, size,
                         Kind::titleButton);
                iconX += size + 2.0f;
            }

            auto rowY = cursor + columnHeaderHeight;
            for (const auto& row : column.rows)
            {
                // Each column lays out its own rows, but perRow comes from the first column's row
                // count.
                placeRow (result, row, columnX, rowY + perRow / 2.0f, columnWidth, true, colour);
                rowY += rowHeight (row.kind, true) + perRow;
            }
        }
    }

    auto& section = result.sections[sectionIndex];
    // The title bar is placed after the content, so its cells come last among this section's
    // cells.
    placeTitleBar (result, band, area, textWidth, section);

    // Every cell added since firstCell is listed, title-bar cells included, except the dice cell.
    // When the band has no dice, diceCell is empty and every name is kept.
    for (auto i = firstCell; i < result.cells.size(); ++i)
        if (result.cells[i].name != section.diceCell || section.diceCell.isEmpty())
            section.cells.add (result.cells[i].name);
}
} // namespace

Band::Band (juce::String sectionName, juce::String sectionTitle, std::vector<Row> sectionRows,
            juce::String bannerCell) :
    kind (Kind::section),
    name (std::move (sectionName)),
    title (std::move (sectionTitle)),
    banner (std::move (bannerCell)),
    rows (std::move (sectionRows))
{
}

// A list of child bands always makes a horizontal split; kind must be changed afterwards to make a
// vertical one.
Band::Band (std::vector<Band> childBands) : kind (Kind::horizontal), children (std::move (childBands)) {}

// A linear search in which the first cell of a name wins, so a duplicate name hides every later
// cell of that name.
const Cell* Result::findCell (const juce::String& cellName) const noexcept
{
    for (const auto& cell : cells)
        if (cell.name == cellName)
            return &cell;
    return nullptr;
}

const Section* Result::findSection (const juce::String& sectionName) const noexcept
{
    for (const auto& section : sections)
        if (section.name == sectionName)
            return &section;
    return nullptr;
}

float rowHeight (RowKind rowKind, bool inColumn) noexcept
{
    switch (rowKind)
    {
        case RowKind::large:
        case RowKind::medium:
            return knobGeometry (knobRoleOf (rowKind)).cellHeight;
        case RowKind::small:
            // A small row inside a column is 60 px tall, not the small knob cell's height.
            return inColumn ? smallRowInColumnHeight : knobGeometry (KnobRole::small).cellHeight;
        case RowKind::spread:
        default:
            return plainRowHeight;
    }
}

int spanUnit (UnitClass unitClass) noexcept
{
    switch (unitClass)
    {
        case UnitClass::large:
            // The cell width is cast to int, so a fractional width is truncated.
            return (int) knobGeometry (KnobRole::large).cellWidth;
        case UnitClass::small:
            return (int) knobGeometry (KnobRole::small).cellWidth;
        case UnitClass::medium:
        default:
            return (int) knobGeometry (KnobRole::medium).cellWidth;
    }
}

void measure (Band& band)
{
    // For a split, the children are measured first, since the split's own size is built from
    // theirs.
    if (band.kind != Band::Kind::section)
    {
        for (auto& child : band.children)
            measure (child);

        const auto gaps = bandGap * (float) juce::jmax (0, (int) band.children.size() - 1);
        auto sumWidth = 0.0f, sumHeight = 0.0f, widest = 0.0f, tallest = 0.0f;
        for (const auto& child : band.children)
        {
            sumWidth += child.naturalWidth;
            sumHeight += child.naturalHeight;
            widest = juce::jmax (widest, child.naturalWidth);
            tallest = juce::jmax (tallest, child.naturalHeight);
        }

        const bool side = band.kind == Band::Kind::horizontal;
        // Horizontal: the widths add up with the gaps between them, and the height is the tallest
        // child's. Vertical is the reverse. Children 200 and 300 wide with a gap g give 500 + g.
        band.naturalWidth = side ? gaps + sumWidth : widest;
        band.naturalHeight = side ? tallest : gaps + sumHeight;
        return;
    }

    auto height = band.banner.isNotEmpty() ? bannerMeasuredHeight : plainMeasuredHeight;

    if (band.columns.empty())
    {
        auto widest = 0.0f;
        for (const auto& row : band.rows)
        {
            widest = juce::jmax (widest, rowContentWidth (row));
            height += rowHeight (row.kind, false);
        }
        // The natural width is the widest row plus a side margin on each side.
        band.naturalWidth = widest + 2.0f * sideMargin;
        band.naturalHeight = height;
        return;
    }

    // The widest row among all the columns sets one width, which every column then gets.
    auto widest = 0.0f;
    for (const auto& column : band.columns)
        for (const auto& row : column.rows)
            widest = juce::jmax (widest, rowContentWidth (row));

    height += columnHeaderHeight;
    // Only the first column's rows set the height.
    for (const auto& row : band.columns.front().rows)
        height += rowHeight (row.kind, true);

    band.rowWidth = widest;
    // Example: 3 columns with a widest row of 180 give 540 plus both side margins.
    band.naturalWidth = usable (widest * (float) band.columns.size()) + 2.0f * sideMargin;
    band.naturalHeight = height;
}

bool hasStretch (const Band& band)
{
    if (band.stretch)
        return true;
    return std::any_of (band.children.begin(), band.children.end(),
                        [] (const Band& child) { return hasStretch (child); });
}

void placeBand (Result& result, const Band& band, juce::Rectangle<float> area, const TextWidth& titleBarTextWidth)
{
    // A split with no children places nothing.
    if (band.kind == Band::Kind::section)
        placeSection (result, band, area, titleBarTextWidth);
    else if (! band.children.empty())
        placeSplit (result, band, area, titleBarTextWidth);
}

void placeRow (Result& result, const Row& row, float x, float y, float width, bool inColumn, int colourIndex)
{
    const auto units = spansOf (row);
    const auto unit = (float) spanUnit (row.unitClass);
    const auto spare = width - usable ((float) (units * unit));
    const bool spread = row.kind == RowKind::spread;
    const auto rh = rowHeight (row.kind, inColumn);

    // A non-spread row centres the items' combined width; a spread row starts at x and gives each
    // item a share of the spare width in proportion to its span. With width 400, spans 1 and 3,
    // and a unit of 60, the spare is 160. Spread adds 40 and 120; otherwise the items stay 60 and
    // 180 wide and start 80 px in.
    auto cursor = spread ? x : x + spare / 2.0f;
    for (const auto& item : row.items)
    {
        const auto span = (float) spanOf (item);
        const auto share = spread && units > 0.0 ? span * spare / (float) units : 0.0f;
        const auto itemWidth = span * unit + share;

        juce::Rectangle<float> control;
        if (isKnob (item.kind))
        {
            control = { cursor, y, itemWidth, rh };
        }
        else
        {
            // A control that is not a knob is inset 4 px on each side and centred vertically in
            // the row: 26 px tall for a box, 24 px otherwise.
            const auto ch = item.kind == Kind::box ? 26.0f : 24.0f;
            control = { cursor + 4.0f, y + (rh - ch) / 2.0f, itemWidth - 8.0f, ch };
        }

        const auto knobs = knobsOf (row.kind);
        // alignCaption does nothing here for a plain knob. An aligned knob's full-height cell, and
        // any other aligned control, is centred on the knob line at knobTop + knobSize / 2.
        if (item.alignCaption && item.kind != Kind::knob)
        {
            const auto ch = item.kind == Kind::alignedKnob ? rh : control.getHeight();
            control.setY (y + knobs.knobTop + knobs.knobSize / 2.0f - ch / 2.0f);
        }

        if (item.caption.isNotEmpty())
        {
            // Without alignment, a captioned control drops to the row's bottom, leaving the 14 px
            // above it for the caption.
            if (! item.alignCaption)
                control.setY (y + rh - control.getHeight());

            auto captionY = control.getY() - 14.0f;
            // If an aligned caption would rise above the row, it goes to the knob geometry's label
            // line instead.
            if (item.alignCaption && captionY < y)
                captionY = y + knobs.labelTop;
            result.captions.push_back ({ item.caption, cursor, captionY, itemWidth, 14.0f });
        }

        // The cell is the control's rectangle, not the item's whole slot, and its role is the row
        // kind.
        addItemCell (result, item.id, control, row.kind, item.kind, colourIndex);
        cursor += itemWidth;
    }
}

float headerWidthEstimate (const juce::String& title, bool wideLeft, bool wideRight)
{
    const juce::String narrow (" il.,:;'|!");
    auto sum = 0.0f;
    // The title is upper-cased first, so lower-case letters weigh as capitals. "AB" gives 1.32 ×
    // 13 × 1.08 + 54 ≈ 72.53, and with neither side wide the estimate is 120 + 72.53 + 8 + 40 ≈
    // 240.53.
    for (const auto character : title.toUpperCase())
    {
        const bool capitalOrDigit = (character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9');
        if (capitalOrDigit)
            sum += 0.66f;
        else if (narrow.containsChar (character))
            sum += 0.30f;
        else
            sum += 0.54f;
    }

    const auto titleWidth = sum * 13.0f * 1.08f + 12.0f + 6.0f + 28.0f + 8.0f;
    return (wideLeft ? 198.0f : 120.0f) + titleWidth + 8.0f + (wideRight ? 190.0f : 40.0f);
}

Result solve (Spec spec, const TextWidth& titleBarTextWidth)
{
    Result result;
    const TextWidth noText = [] (const juce::String&) { return 0.0f; };
    // A null text-width function counts every title-bar text as 0 wide.
    const auto& textWidth = titleBarTextWidth ? titleBarTextWidth : noText;

    // With source items, sourceWidth is recomputed from them: fixed widths, or the clamped
    // minWidth of flexible items, plus 16 and 4 px per gap, capped and rounded up. A declared
    // sourceWidth counts only when there are no items.
    if (! spec.source.empty())
    {
        auto sum = 0.0f;
        for (const auto& item : spec.source)
            sum += usable (item.width) > 0.0f ? usable (item.width)
                                              : (float) juce::jlimit (0, largestDesignSide, item.minWidth);
        spec.sourceWidth = (int) std::ceil (juce::jmin (
            (float) largestDesignSide, 16.0f + 4.0f * (float) juce::jmax (0, (int) spec.source.size() - 1) + sum));
    }
    spec.sourceWidth = juce::jlimit (0, largestDesignSide, spec.sourceWidth);
    if (spec.workHeight < 0)
        result.warnings.add ("Work area height below 0 counts as none");
    spec.workHeight = juce::jlimit (0, largestDesignSide, spec.workHeight);

    auto widestBand = 0.0f, bandHeights = 0.0f;
    for (auto& band : spec.bands)
    {
        // Bands are measured in the spec, which is taken by value, so the caller's bands keep
        // their own natural sizes.
        measure (band);
        widestBand = juce::jmax (widestBand, band.naturalWidth);
        bandHeights += band.naturalHeight;

        // Only top-level horizontal bands are checked, with a warning for a child more than 48 px
        // shorter than its band.
        if (band.kind == Band::Kind::horizontal)
            for (const auto& child : band.children)
                if (child.naturalHeight < band.naturalHeight - 48.0f)
                    result.warnings.add ("Unbalanced band: " + child.name + " " + heightText (child.naturalHeight)
                                         + " of " + heightText (band.naturalHeight));
    }

    const auto header = headerWidthEstimate (spec.title, spec.wideLeftHeader, spec.wideRightHeader);
    result.width =
        onEightGrid (juce::jmax ((float) spec.sourceWidth + 2.0f * sideMargin, header, widestBand + 2.0f * sideMargin),
                     result.warnings, "width");

    const auto bandCount = (float) spec.bands.size();
    const auto exactHeight = bandGap * juce::jmax (0.0f, bandCount - 1.0f) + bandHeights + headerHeight + bottomMargin
                             + (spec.sourceWidth != 0 ? sourceHeight + bandGap : 0.0f)
                             + (spec.workHeight != 0 ? (float) spec.workHeight + bandGap : 0.0f);
    result.height = onEightGrid (exactHeight, result.warnings, "height");
    // The slack from rounding up is 0 to 7 px: exact 601 gives 608, a slack of 7. It goes to the
    // work area if there is one, otherwise to the first band.
    const auto slack = juce::jmax (0.0f, (float) result.height - exactHeight);

    auto y = headerHeight;
    if (spec.sourceWidth != 0)
    {
        placeSource (result, spec);
        y = headerHeight + sourceHeight + bandGap;
    }

    if (spec.workHeight != 0)
    {
        const auto height = (float) spec.workHeight + slack;
        placeWork (result, spec, y, height);
        y += height + bandGap;
    }

    const auto innerWidth = (float) result.width - 2.0f * sideMargin;
    for (size_t i = 0; i < spec.bands.size(); ++i)
    {
        const auto& band = spec.bands[i];
        const auto height = band.naturalHeight + (i == 0 && spec.workHeight == 0 ? slack : 0.0f);
        placeBand (result, band, { sideMargin, y, innerWidth, height }, textWidth);
        y += height + bandGap;
    }

    return result;
}
} // namespace qv::layout
