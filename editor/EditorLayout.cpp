#include "TesselEditor.h"

#include "EditorLayoutSpec.h"
#include "layout/TitleBarText.h"

qv::layout::Result TesselEditor::buildLayout()
{
    auto result = qv::layout::solve (editorlayout::spec());
    editorlayout::adjust (result);
    return result;
}
