/*
 * Builds the editor's layout declaration out of qv::layout records. Small helpers fill an Item or
 * a Row field by field, and editorSpec assembles them into bands, sections, columns and rows. The
 * kind and unitClass numbers pass through unchanged. Nine effect columns are generated from two
 * parallel name tables.
 */
#pragma once

#include "layout/LayoutRecords.h"

#include <vector>

// The plug-in editor's own declaration, [Order | Grid] over [FX Matrix | Output],
// shared by the tests of the solver, the painter, the shell and the window.
namespace editorlayout
{
inline qv::layout::Item item (const char* id, int kind, const char* caption = "")
{
    qv::layout::Item result;
    result.id = id;
    result.kind = kind;
    result.caption = caption;
    return result;
}

inline qv::layout::Row row (int kind, int unitClass, std::vector<qv::layout::Item> items)
{
    qv::layout::Row result;
    result.kind = kind;
    result.unitClass = unitClass;
    result.items = std::move (items);
    return result;
}

// effects and effectLabels are parallel: index i of each names the same column. Both must keep the
// same length and order.
inline const char* const effects[] = { "double", "stretch", "pan",  "reverse", "reverb",
                                       "filter", "flutter", "tape", "crush" };
inline const char* const effectLabels[] = { "Double", "Stretch", "Pan",        "Reverse", "Reverb",
                                            "Filter", "Flutter", "Tape Drive", "Bitcrush" };

inline qv::layout::Spec editorSpec()
{
    using qv::layout::Band;

    Band order ("order", "Order", { row (0, 0, { item ("random", 0) }) });
    Band grid ("grid", "Grid",
               { row (3, 0,
                      { item ("freq", 1, "Freq"), item ("slices", 1, "Slices"), item ("length", 1, "Length"),
                        item ("lock", 2) }) },
               "wave");
    grid.stretch = true;

    Band fx ("fx", "FX Matrix", {});
    fx.stretch = true;
    // Each effect becomes an FX column named "badge-" plus its id, holding a chance row above an
    // amount row.
    for (size_t i = 0; i < std::size (effects); ++i)
    {
        const juce::String id (effects[i]);
        qv::layout::Column column;
        column.name = "badge-" + id;
        column.title = effectLabels[i];
        column.rows = { row (1, 2, { item ((id + "_chance").toRawUTF8(), 0) }),
                        row (2, 2, { item ((id + "_amt").toRawUTF8(), 0) }) };
        fx.columns.push_back (column);
    }

    Band output ("output-section", "Output",
                 { row (1, 1, { item ("feedback", 0), item ("smooth", 0) }), row (1, 1, { item ("mix", 0) }) });

    qv::layout::Spec spec;
    spec.title = "Tessel";
    spec.wideLeftHeader = true;
    // The top band pairs Order with Grid, and the bottom band pairs FX Matrix with Output.
    spec.bands = { Band ({ order, grid }), Band ({ fx, output }) };
    return spec;
}
} // namespace editorlayout
