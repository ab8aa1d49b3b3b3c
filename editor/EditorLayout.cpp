#include "TesselEditor.h"

#include "EditorLayoutSpec.h"
#include "ParameterIds.h"
#include "layout/TitleBarText.h"

#include <string_view>

// The layout's cells are the parameters' IDs.
static_assert (std::string_view (editorlayout::cell::random) == paramIds::random);
static_assert (std::string_view (editorlayout::cell::freq) == paramIds::freq);
static_assert (std::string_view (editorlayout::cell::slices) == paramIds::slices);
static_assert (std::string_view (editorlayout::cell::length) == paramIds::length);
static_assert (std::string_view (editorlayout::cell::lock) == paramIds::lock);
static_assert (std::string_view (editorlayout::cell::feedback) == paramIds::feedback);
static_assert (std::string_view (editorlayout::cell::smooth) == paramIds::smooth);
static_assert (std::string_view (editorlayout::cell::mix) == paramIds::mix);

qv::layout::Result TesselEditor::buildLayout()
{
    auto result = qv::layout::solve (editorlayout::spec());
    editorlayout::adjust (result);
    return result;
}
