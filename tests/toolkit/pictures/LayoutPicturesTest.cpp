#include "layout/EditorLayout.h"
#include "layout/LayoutPainter.h"
#include "layout/TitleBarText.h"
#include "shell/ShellTestSupport.h"
#include "theme/Palette.h"
#include "theme/Panels.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// The editor's solved layout in a shell, to look at: header, panels, titles,
// chips, captions and separators, the dice of every section and the help
// strip describing one of them. Written as layout@<k>x.png into the folder
// named by ONDREL_PICTURES_DIR, at scales 1 and 2.
class PictureShell : public shelltest::TestShell
{
public:
    using shelltest::TestShell::TestShell;

    void paint (juce::Graphics& g) override
    {
        const auto k = getScale();
        g.fillAll (qv::theme::windowBackground);
        qv::theme::drawHeader (g, { 0.0f, 0.0f, (float) getWidth(), 36.0f * k }, "Tessel", k, 0.0f);
        qv::layout::paint (layout, g, k,
                           [] (const juce::String& chip) { return chip == "badge-pan" || chip == "badge-tape"; });
    }
};

juce::Image paintLayout (float k)
{
    shelltest::ParameterProcessor processor;
    PictureShell shell (processor, qv::layout::solve (editorlayout::editorSpec()));
    shell.sectionActions = {
        { "order", { "Randomize only this section", [] {} } },
        { "grid", { "New Random Order (30-100 %) and a new slice count", [] {} } },
        { "fx", { "Random effect chances and intensities", [] {} } },
        { "output-section", { qv::EditorShell::diceHelpText, [] {} } },
    };
    shell.initialiseShell();
    shell.setSize (juce::roundToInt (824.0f * k), juce::roundToInt (456.0f * k));
    shell.helpBar.idleText = "Tempo-synced auto slicer";

    juce::Component* dice = nullptr;
    for (auto* child : shell.getChildren())
        if (child->getName() == "output-section$dice")
            dice = child;
    shell.helpBar.findComponentUnderMouse = [dice] { return dice; };
    shell.helpBar.pollMouse();

    return shell.createComponentSnapshot (shell.getLocalBounds(), false);
}

TEST (LayoutPictures, WriteSheets)
{
    const auto* dir = std::getenv ("ONDREL_PICTURES_DIR");

    if (dir == nullptr || *dir == 0)
        GTEST_SKIP() << "set ONDREL_PICTURES_DIR to write the pictures";

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (dir));
    ASSERT_TRUE (folder.createDirectory());

    for (const auto k : { 1.0f, 2.0f })
    {
        const auto file = folder.getChildFile ("layout@" + juce::String ((int) k) + "x.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (paintLayout (k), out));
    }
}
} // namespace
