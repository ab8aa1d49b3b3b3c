#include "TesselEditor.h"

#include "ParameterIds.h"
#include "layout/TitleBarText.h"

namespace
{
qv::layout::Item item (const juce::String& id, int kind, const juce::String& caption = {})
{
    qv::layout::Item result;
    result.id = id;
    result.kind = kind;
    result.caption = caption;
    return result;
}

qv::layout::Row row (int kind, int unitClass, std::vector<qv::layout::Item> items)
{
    qv::layout::Row result;
    result.kind = kind;
    result.unitClass = unitClass;
    result.items = std::move (items);
    return result;
}

// Control kinds of the layout: a knob filling its cell, a 26 px control (the
// choice boxes) and a 24 px one (the lock button).
constexpr int knob = 0, box = 1, button = 2;

// Row kinds and span units of the layout's knob roles.
constexpr int largeRow = 0, mediumRow = 1, smallRow = 2, spreadRow = 3;
constexpr int largeUnits = 0, mediumUnits = 1, smallUnits = 2;
} // namespace

qv::layout::Result TesselEditor::buildLayout()
{
    qv::layout::Band order ("order", "Order", { row (largeRow, largeUnits, { item (paramIds::random, knob) }) });

    qv::layout::Band grid ("grid", "Grid",
                           { row (spreadRow, largeUnits,
                                  { item (paramIds::freq, box, "Freq"), item (paramIds::slices, box, "Slices"),
                                    item (paramIds::length, box, "Length"), item (paramIds::lock, button) }) },
                           "wave");
    grid.stretch = true;

    qv::layout::Band fx ("fx", "FX Matrix", {});
    fx.stretch = true;
    for (int i = 0; i < numFx; ++i)
    {
        qv::layout::Column column;
        column.name = juce::String ("badge-") + fxIds[(size_t) i];
        column.title = fxLabels[(size_t) i];
        column.rows = { row (mediumRow, smallUnits, { item (fxChanceId (i), knob) }),
                        row (smallRow, smallUnits, { item (fxAmountId (i), knob) }) };
        fx.columns.push_back (std::move (column));
    }

    qv::layout::Band output (
        "output-section", "Output",
        { row (mediumRow, mediumUnits, { item (paramIds::feedback, knob), item (paramIds::smooth, knob) }),
          row (mediumRow, mediumUnits, { item (paramIds::mix, knob) }) });

    qv::layout::Spec spec;
    spec.title = "Tessel";
    spec.wideLeftHeader = true;
    spec.wideRightHeader = false;
    spec.bands = { qv::layout::Band ({ order, grid }), qv::layout::Band ({ fx, output }) };

    auto result = qv::layout::solve (std::move (spec));

    // The strip is taller than a banner, and the grid's controls sit lower to
    // make room for it; the effect labels are drawn over the chips by the
    // editor itself.
    for (auto& cell : result.cells)
    {
        if (cell.name == "wave")
            cell.h = 60.0f;
        else if (cell.name == paramIds::freq || cell.name == paramIds::slices || cell.name == paramIds::length
                 || cell.name == paramIds::lock)
            cell.y += 8.0f;
    }
    for (auto& caption : result.captions)
        if (caption.text == "Freq" || caption.text == "Slices" || caption.text == "Length")
            caption.y += 8.0f;
    for (auto& header : result.headers)
        header.title = {};

    return result;
}
