#pragma once

#include "common/effects/EffectTable.h"
#include "common/parameters/ParameterIdTable.h"
#include "toolkit/layout/LayoutRecords.h"

#include <vector>

// The plug-in window's layout, declared once: [Order | Grid] over
// [FX Matrix | Output], and what the window changes in it once it is solved.
// Plain on purpose: it knows the toolkit's layout records and the tables of
// effects and parameter IDs, nothing of the processor or the editor, so the editor builds its
// window from it and the toolkit's tests and picture sheet solve the very
// same layout without the plug-in.
namespace editorlayout
{
// The cells of the controls are named by their parameters' IDs (paramIds,
// and these for the effects); the layout's own cells are named here.
namespace cell
{
// The banner of the grid section, which holds the slice strip.
inline constexpr const char* strip = "wave";

// An effect's column chip and its two knobs, in fxIds order.
inline juce::String fxBadge (int effect) { return juce::String ("badge-") + fxIds[(size_t) effect]; }
inline juce::String fxChance (int effect) { return juce::String (fxIds[(size_t) effect]) + fxChanceSuffix; }
inline juce::String fxAmount (int effect) { return juce::String (fxIds[(size_t) effect]) + fxAmountSuffix; }
} // namespace cell

// The captions of the grid's choice boxes.
namespace caption
{
inline constexpr const char* freq = "Freq";
inline constexpr const char* slices = "Slices";
inline constexpr const char* length = "Length";
} // namespace caption

inline qv::layout::Item item (const juce::String& id, qv::layout::Kind kind, const juce::String& caption = {})
{
    qv::layout::Item result;
    result.id = id;
    result.kind = kind;
    result.caption = caption;
    return result;
}

inline qv::layout::Row row (qv::layout::RowKind kind, qv::layout::UnitClass unitClass,
                            std::vector<qv::layout::Item> items)
{
    qv::layout::Row result;
    result.kind = kind;
    result.unitClass = unitClass;
    result.items = std::move (items);
    return result;
}

// The window's layout as declared, before it is solved.
inline qv::layout::Spec spec()
{
    using qv::layout::Band;
    using qv::layout::Kind;
    using qv::layout::RowKind;
    using qv::layout::UnitClass;

    Band order ("order", "Order", { row (RowKind::large, UnitClass::large, { item (paramIds::random, Kind::knob) }) });

    Band grid (
        "grid", "Grid",
        { row (RowKind::spread, UnitClass::large,
               { item (paramIds::freq, Kind::box, caption::freq), item (paramIds::slices, Kind::box, caption::slices),
                 item (paramIds::length, Kind::box, caption::length), item (paramIds::lock, Kind::button) }) },
        cell::strip);
    grid.stretch = true;

    Band fx ("fx", "FX Matrix", {});
    fx.stretch = true;
    for (int i = 0; i < numFx; ++i)
    {
        qv::layout::Column column;
        column.name = cell::fxBadge (i);
        column.title = fxLabels[(size_t) i];
        column.rows = { row (RowKind::medium, UnitClass::small, { item (cell::fxChance (i), Kind::knob) }),
                        row (RowKind::small, UnitClass::small, { item (cell::fxAmount (i), Kind::knob) }) };
        fx.columns.push_back (std::move (column));
    }

    Band output ("output-section", "Output",
                 { row (RowKind::medium, UnitClass::medium,
                        { item (paramIds::feedback, Kind::knob), item (paramIds::smooth, Kind::knob) }),
                   row (RowKind::medium, UnitClass::medium, { item (paramIds::mix, Kind::knob) }) });

    qv::layout::Spec result;
    result.title = "Tessel";
    result.wideLeftHeader = true;
    result.wideRightHeader = false;
    result.bands = { Band ({ order, grid }), Band ({ fx, output }) };
    return result;
}

// The slice strip is taller than a banner, and the grid's controls and their
// captions sit this much lower to make room for it.
inline constexpr float stripHeight = 60.0f;
inline constexpr float gridControlsDrop = 8.0f;

// What the window changes in its solved layout: the taller strip, the grid's
// controls lower, and the effect columns' chips without titles, since the
// editor draws the effect labels over them itself.
inline void adjust (qv::layout::Result& result)
{
    for (auto& solved : result.cells)
    {
        if (solved.name == cell::strip)
            solved.h = stripHeight;
        else if (solved.name == paramIds::freq || solved.name == paramIds::slices || solved.name == paramIds::length
                 || solved.name == paramIds::lock)
            solved.y += gridControlsDrop;
    }
    for (auto& solved : result.captions)
        if (solved.text == caption::freq || solved.text == caption::slices || solved.text == caption::length)
            solved.y += gridControlsDrop;
    for (auto& header : result.headers)
        header.title = {};
}
} // namespace editorlayout
