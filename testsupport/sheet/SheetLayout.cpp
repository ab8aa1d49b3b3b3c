/*
 * Builds the "Editor layout" part. Its paint lambda solves the editor's layout spec into a
 * PictureShell, creates knobs, combo boxes and a lock button, and tags each one with its cell
 * name. These controls become children of the shell before initialiseShell runs. After the shell
 * is sized, each control is placed by name at the stage scale. The help bar is then pointed at the
 * output section's dice, the whole shell is painted, and every section and child gets a mark in
 * design units.
 */
#include "testsupport/sheet/ToolkitSheet.h"

#include "editor/layout/EditorLayoutSpec.h"
#include "testsupport/sheet/ShellTestSupport.h"
#include "toolkit/knob/KnobWithLabel.h"
#include "toolkit/layout/LayoutPainter.h"
#include "toolkit/layout/LayoutPlacement.h"
#include "toolkit/layout/TitleBarText.h"
#include "toolkit/theme/Palette.h"
#include "toolkit/theme/Panels.h"

#include <cmath>
#include <memory>

// The editor's solved layout in a shell at k times the layout's size: header,
// panels, titles, chips, captions and separators, the toolkit's controls
// placed in their cells (knobs with labels, choice boxes, the lock button),
// the dice of every section and the help strip describing one of them.
namespace sheet
{
namespace
{
// The design size in layout units; stage.unit turns it into the shell's pixel size.
constexpr float layoutWidth = 824.0f;
constexpr float layoutHeight = 456.0f;

// What each cell of the editor's layout holds: its name and a value.
struct Control
{
    const char* cell;
    const char* name;
    double value; // 0..1
};

// Each entry's cell doubles as the knob's component name, which the place loop later looks up.
const Control knobs[] = {
    { paramIds::random, "Random Order", 0.65 },
    { paramIds::feedback, "Feedback", 0.35 },
    { paramIds::smooth, "Smooth", 0.2 },
    { paramIds::mix, "Dry/Wet", 1.0 },
};

// The effect columns' chance and intensity knobs, at values that differ
// from column to column.
double effectValue (int effect, bool chance)
{
    // Chance and intensity use different steps and floors, so the two knobs of one column don't
    // sit at the same value.
    const auto step = chance ? 0.37 : 0.61;
    const auto base = chance ? 0.15 : 0.3;
    // Wraps into [base, 1). For chance, effect 2 gives 0.15 + fmod (0.74, 0.85) = 0.89, and effect
    // 3 gives 0.15 + fmod (1.11, 0.85) = 0.41.
    return base + std::fmod ((double) effect * step, 1.0 - base);
}

// A combo box for one cell: the cell name, its items and the zero-based index of the shown item.
struct Choice
{
    const char* cell;
    juce::StringArray items;
    int selected;
};

// A TestShell that paints the window ground, the header, the solved layout's panels and the
// strip's ground, with everything scaled by the shell's k.
class PictureShell : public shelltest::TestShell
{
public:
    using shelltest::TestShell::TestShell;

    void paint (juce::Graphics& g) override
    {
        const auto k = getScale();
        g.fillAll (qv::theme::windowBackground);
        qv::theme::drawHeader (g, { 0.0f, 0.0f, (float) getWidth(), 36.0f * k }, "Tessel", k, 0.0f);
        // The predicate returns true only for the chips "badge-pan" and "badge-tape".
        qv::layout::paint (layout, g, k,
                           [] (const juce::String& chip) { return chip == "badge-pan" || chip == "badge-tape"; });

        // The slice strip is the editor's own; its cell shows the strip's ground.
        if (const auto* wave = layout.findCell (editorlayout::cell::strip))
        {
            // Cell bounds are in layout units; multiplying by k gives pixels.
            const auto area = wave->bounds() * k;
            g.setGradientFill (juce::ColourGradient::vertical (qv::theme::stripTop, area.getY(),
                                                               qv::theme::windowBackground, area.getBottom()));
            g.fillRoundedRectangle (area, 5.0f * k);
            g.setColour (qv::theme::outline);
            g.drawRoundedRectangle (area.reduced (0.5f * k), 5.0f * k, k);
        }
    }
};
} // namespace

Part editorLayout()
{
    Part part;
    part.title = "Editor layout";
    part.designWidth = (int) layoutWidth;
    part.designHeight = (int) layoutHeight;
    part.paint = [] (Stage& stage)
    {
        shelltest::ParameterProcessor processor;
        PictureShell shell (processor, qv::layout::solve (editorlayout::spec()));
        // Sections are keyed by name. Each dice action has help text and a callback that does
        // nothing, so the sheet only shows the text.
        shell.sectionActions = {
            { "order", { "Randomize only this section", [] {} } },
            { "grid", { "New Random Order (30-100 %) and a new slice count", [] {} } },
            { "fx", { "Random effect chances and intensities", [] {} } },
            { "output-section", { qv::EditorShell::diceHelpText, [] {} } },
        };
        std::vector<std::unique_ptr<juce::Component>> controls;
        const auto addKnob = [&] (const juce::String& cell, const juce::String& name, double value)
        {
            // The knob role comes from the solved cell. A cell the layout lacks falls back to the
            // large role.
            const auto* solved = shell.getLayout().findCell (cell);
            auto knob = std::make_unique<qv::KnobWithLabel> (
                name, solved != nullptr ? qv::layout::knobRoleOf (solved->role) : qv::KnobRole::large);
            knob->slider.setRange (0.0, 100.0, 1.0);
            knob->slider.setTextValueSuffix (" %");
            knob->slider.setDoubleClickReturnValue (true, 50.0);
            // Stored values run 0..1 and are scaled onto the 0..100 range, so 0.65 shows as 65.
            knob->slider.setValue (100.0 * value, juce::dontSendNotification);
            knob->setName (cell);
            qv::layout::tag (*knob, cell);
            controls.push_back (std::move (knob));
        };

        for (const auto& knob : knobs)
            addKnob (knob.cell, knob.name, knob.value);
        for (int i = 0; i < numFx; ++i)
        {
            addKnob (editorlayout::cell::fxChance (i), "Chance", effectValue (i, true));
            addKnob (editorlayout::cell::fxAmount (i), "Intensity", effectValue (i, false));
        }

        const Choice choices[] = {
            { paramIds::freq, { "1/32", "1/16", "1/8", "1/4" }, 2 },
            { paramIds::slices, { "2", "4", "8", "16" }, 3 },
            { paramIds::length, { "1/32", "1/16", "1/8", "1/4" }, 1 },
        };
        for (const auto& choice : choices)
        {
            auto box = std::make_unique<juce::ComboBox> (choice.cell);
            // Item IDs start at 1, since a JUCE ComboBox reserves ID 0 for no selection.
            box->addItemList (choice.items, 1);
            box->setSelectedItemIndex (choice.selected, juce::dontSendNotification);
            qv::layout::tag (*box, choice.cell);
            controls.push_back (std::move (box));
        }

        auto lock = std::make_unique<juce::TextButton> ("Lock");
        // The name is what the place loop passes as the cell to find.
        lock->setName (paramIds::lock);
        lock->setClickingTogglesState (true);
        lock->setToggleState (true, juce::dontSendNotification);
        qv::layout::tag (*lock, paramIds::lock);
        controls.push_back (std::move (lock));

        // The stage's look-and-feel is cleared again at the end, so the shell doesn't keep
        // pointing at it when it goes out of scope.
        shell.setLookAndFeel (&stage.lf);
        for (auto& control : controls)
            shell.addAndMakeVisible (*control);

        shell.initialiseShell();
        shell.setSize (stage.unit (layoutWidth), stage.unit (layoutHeight));
        // Placement runs after setSize and scales cells by stage.k.
        for (auto& control : controls)
            qv::layout::place (shell.getLayout(), *control, control->getName(), stage.k);
        shell.helpBar.idleText = "Tempo-synced auto slicer";

        // Stays null if no child has the dice name; the help bar's lookup then also returns null.
        juce::Component* dice = nullptr;
        for (auto* child : shell.getChildren())
            if (child->getName() == "output-section$dice")
                dice = child;
        shell.helpBar.findComponentUnderMouse = [dice] { return dice; };
        // Makes the help bar query the component under the mouse now, so it picks up the dice's
        // help text before painting.
        shell.helpBar.pollMouse();

        stage.at (0.0f, 0.0f,
                  [&] (juce::Graphics& g)
                  {
                      // Clips to the shell's own bounds, so nothing it paints spills onto the rest
                      // of the stage.
                      g.reduceClipRegion (shell.getLocalBounds());
                      shell.paintEntireComponent (g, false);
                  });
        for (const auto& section : shell.getLayout().sections)
            stage.mark ("section " + section.name, { section.x, section.y, section.w, section.h });
        for (auto* child : shell.getChildren())
            stage.mark (child->getName().isNotEmpty() ? child->getName() : juce::String ("help strip"),
                        child->getBounds().toFloat() / stage.k);
        shell.setLookAndFeel (nullptr);
    };
    return part;
}
} // namespace sheet
