/*
 * Builds the editor's layout by solving its spec, then passing the result through
 * editorlayout::adjust.
 */
#include "editor/TesselEditor.h"

#include "editor/layout/EditorLayoutSpec.h"
#include "toolkit/layout/TitleBarText.h"

qv::layout::Result TesselEditor::buildLayout()
{
    auto result = qv::layout::solve (editorlayout::spec());
    editorlayout::adjust (result);
    return result;
}
