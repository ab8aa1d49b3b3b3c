/*
 * Tests SectionDice on a plain component laid out like the editor. attach makes a dice IconButton
 * for each section that has a dice cell and either an action or a randomisable control. The
 * buttons carry their help, run their action when clicked, or else call the roll callback with the
 * section's collected IDs. collect walks the children in order, honouring explicit cells, extra
 * parameter IDs and the filter. Clicks skip hidden controls, attaching again replaces the buttons,
 * and layout places them by scale. DiceRig records every roll the callback receives.
 */
#include "toolkit/shell/SectionDice.h"
#include "editor/layout/EditorLayoutSpec.h"
#include "toolkit/help/HelpText.h"
#include "toolkit/layout/LayoutPlacement.h"
#include "toolkit/layout/TitleBarText.h"
#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/shell/EditorShell.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The editor's layout in a plain component, with a control for each
// parameter ID given, tagged at its own cell, in the order given.
struct DiceRig
{
    // The editor is set to the layout's design size, 824 x 456, and the controls are added in the
    // order given.
    explicit DiceRig (std::initializer_list<const char*> ids, qv::layout::Spec spec = editorlayout::spec()) :
        layout (qv::layout::solve (std::move (spec)))
    {
        editor.setSize (824, 456);
        for (const auto* id : ids)
            addControl (editor, id);
    }

    // An empty cell tags the control at its own ID's cell. The rig owns every control, and they
    // are destroyed before the editor that holds them.
    juce::Component& addControl (juce::Component& parent, const juce::String& id, const juce::String& cell = {})
    {
        auto& control = *controls.emplace_back (std::make_unique<juce::Slider>());
        qv::layout::tag (control, id, cell);
        parent.addAndMakeVisible (control);
        return control;
    }

    // The roll callback only records the section and the IDs and counts calls. The filter defaults
    // to the shell's own one.
    void attach (qv::SectionDice::Actions actions = {},
                 qv::SectionDice::Filter filter = &qv::EditorShell::defaultIsRandomisable)
    {
        dice.attach (
            editor, layout, std::move (filter),
            [this] (const juce::String& section, const juce::StringArray& ids)
            {
                rolledSection = section;
                rolledIds = ids;
                ++rolls;
            },
            std::move (actions), qv::EditorShell::diceHelpText);
    }

    // Names in child order, with the sliders left out.
    juce::StringArray buttonNames() const
    {
        juce::StringArray names;
        for (auto* child : editor.getChildren())
            if (dynamic_cast<qv::IconButton*> (child) != nullptr)
                names.add (child->getName());
        return names;
    }

    qv::layout::Result layout;
    juce::Component editor;
    std::vector<std::unique_ptr<juce::Component>> controls;
    // Declared after the controls, so the dice and its buttons go first when the rig is destroyed.
    qv::SectionDice dice;
    juce::String rolledSection;
    juce::StringArray rolledIds;
    int rolls = 0;
};

// The actions capture the counters by reference, so the counters must outlive any click.
qv::SectionDice::Actions editorActions (int& gridRuns, int& fxRuns)
{
    return { { "grid", { "New Random Order (30-100 %) and a new slice count", [&gridRuns] { ++gridRuns; } } },
             { "fx", { "Random effect chances and intensities", [&fxRuns] { ++fxRuns; } } } };
}
} // namespace

TEST (SectionDice, TheEditorGetsFourButtonsWithTheirHelpAndClicks)
{
    DiceRig rig ({ "random", "freq", "slices", "length", "lock", "mix", "feedback", "smooth" });
    int gridRuns = 0, fxRuns = 0;
    rig.attach (editorActions (gridRuns, fxRuns));

    struct Expected
    {
        const char* cell;
        const char* title;
        const char* text;
    };
    // Order and output have no action, so they carry the shared dice help; grid and fx carry their
    // action's text.
    const Expected expected[] = {
        { "order$dice", "Random Order", qv::EditorShell::diceHelpText },
        { "grid$dice", "Random Grid", "New Random Order (30-100 %) and a new slice count" },
        { "fx$dice", "Random FX Matrix", "Random effect chances and intensities" },
        { "output-section$dice", "Random Output", qv::EditorShell::diceHelpText },
    };

    ASSERT_EQ (rig.dice.size(), 4u);
    EXPECT_EQ (rig.buttonNames(), juce::StringArray ({ "order$dice", "grid$dice", "fx$dice", "output-section$dice" }));
    for (const auto& e : expected)
    {
        auto* button = rig.dice.buttonFor (e.cell);
        ASSERT_NE (button, nullptr) << e.cell;
        EXPECT_EQ (button->icon, (int) qv::IconButton::Icon::dice);
        EXPECT_EQ (button->getParentComponent(), &rig.editor);
        EXPECT_TRUE (button->isVisible());
        EXPECT_EQ (button->getProperties()[qv::property::helpName].toString(), e.title) << e.cell;
        EXPECT_EQ (button->getProperties()[qv::property::helpText].toString(), e.text) << e.cell;
        // attach only makes the buttons; they stay at empty bounds until layout is called.
        EXPECT_TRUE (button->getBounds().isEmpty()) << "placed only by layout()";
    }

    rig.dice.buttonFor ("grid$dice")->onClick();
    rig.dice.buttonFor ("fx$dice")->onClick();
    EXPECT_EQ (gridRuns, 1);
    EXPECT_EQ (fxRuns, 1);
    EXPECT_EQ (rig.rolls, 0) << "a section with an action is not rolled";

    rig.dice.buttonFor ("output-section$dice")->onClick();
    EXPECT_EQ (rig.rolls, 1);
    EXPECT_EQ (rig.rolledSection, "output-section");
    // feedback before smooth follows the order the controls were added.
    EXPECT_EQ (rig.rolledIds, juce::StringArray ({ "feedback", "smooth" })) << "mix is filtered out";

    rig.dice.buttonFor ("order$dice")->onClick();
    EXPECT_EQ (rig.rolledIds, juce::StringArray ({ "random" }));
}

TEST (SectionDice, SectionsWithoutActionOrRandomisableControlsGetNoButton)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> controls;
        bool withActions;
        juce::StringArray buttons;
    };
    // Actions alone make grid and fx buttons without any control. A lone filtered mix, or a
    // control outside every section, makes none.
    const Case cases[] = {
        { "no controls, no actions", {}, false, {} },
        { "no controls, the editor's actions", {}, true, { "grid$dice", "fx$dice" } },
        { "only the filtered mix in the output", { "mix" }, false, {} },
        { "a control of no section", { "unlaid" }, false, {} },
        { "every control, no actions",
          { "random", "freq", "mix", "smooth" },
          false,
          { "order$dice", "grid$dice", "output-section$dice" } },
    };

    for (const auto& c : cases)
    {
        // An empty ID list: each case adds its own controls.
        DiceRig rig ({});
        for (const auto* id : c.controls)
            rig.addControl (rig.editor, id);
        int gridRuns = 0, fxRuns = 0;
        rig.attach (c.withActions ? editorActions (gridRuns, fxRuns) : qv::SectionDice::Actions {});
        EXPECT_EQ (rig.buttonNames(), c.buttons) << c.what;
        EXPECT_EQ (rig.dice.size(), (size_t) c.buttons.size()) << c.what;
    }
}

TEST (SectionDice, CollectFollowsTheChildOrderTheCellsAndTheFilter)
{
    DiceRig rig ({ "smooth", "random" });
    auto& group = rig.addControl (rig.editor, "feedback");
    rig.addControl (group, "mix"); // inside another control: the walk goes down
    rig.addControl (rig.editor, "extra", "smooth"); // an explicit cell in the output
    rig.addControl (rig.editor, "feedback", "random"); // counts for order, and is there already for output
    auto& several = rig.addControl (rig.editor, "feedback");
    several.getProperties().set (qv::property::parameterIds, juce::Array<juce::var> { "smooth", "tone" });

    struct Case
    {
        const char* section;
        bool withFilter;
        juce::StringArray ids;
    };
    // Duplicates appear once, at their first place: several adds only tone, since smooth and
    // feedback are there already. Without the filter, mix follows feedback because the walk enters
    // feedback's group before the next sibling. The feedback tagged at random's cell counts for
    // order.
    const Case cases[] = {
        { "output-section", true, { "smooth", "feedback", "extra", "tone" } },
        { "output-section", false, { "smooth", "feedback", "mix", "extra", "tone" } },
        { "order", true, { "random", "feedback" } },
        { "grid", true, {} },
        { "no such section", true, {} },
    };
    for (const auto& c : cases)
    {
        // Each case attaches again, with the shell's filter or with none.
        rig.attach ({}, c.withFilter ? qv::SectionDice::Filter (&qv::EditorShell::defaultIsRandomisable) : nullptr);
        EXPECT_EQ (rig.dice.collect (c.section, false), c.ids) << c.section << (c.withFilter ? "" : " unfiltered");
    }

    // Nothing is collected before an attach.
    qv::SectionDice unattached;
    EXPECT_TRUE (unattached.collect ("output-section", false).isEmpty());
}

TEST (SectionDice, RollingLeavesHiddenControlsAlone)
{
    DiceRig rig ({ "feedback", "smooth", "random" });
    juce::Component hiddenParent;
    rig.editor.addChildComponent (hiddenParent);
    rig.addControl (hiddenParent, "extra", "mix");
    rig.attach ({}, nullptr);

    // collect with false still lists extra, though its parent is hidden.
    EXPECT_EQ (rig.dice.collect ("output-section", false), juce::StringArray ({ "feedback", "smooth", "extra" }));

    // Hidden after attach, so visibility is read at click time, not when the buttons are made.
    rig.controls[1]->setVisible (false); // smooth, after the button was made
    rig.dice.buttonFor ("output-section$dice")->onClick();
    EXPECT_EQ (rig.rolledIds, juce::StringArray ({ "feedback" }));

    // Every control of the section hidden: nothing is rolled.
    rig.controls[0]->setVisible (false);
    rig.rolls = 0;
    // With no visible control left, rollSection makes no call at all rather than one with an empty
    // list.
    rig.dice.rollSection ("output-section");
    EXPECT_EQ (rig.rolls, 0);
}

TEST (SectionDice, HasDiceFalseGivesNoButtonEvenWithAnAction)
{
    auto spec = editorlayout::spec();
    // The first two assignments switch off the grid and output dice. The grid keeps its action,
    // yet gets no button and no dice cell.
    spec.bands[0].children[1].hasDice = false; // grid
    spec.bands[1].children[1].hasDice = false; // output
    DiceRig rig ({ "feedback", "random" }, std::move (spec));
    int gridRuns = 0, fxRuns = 0;
    rig.attach (editorActions (gridRuns, fxRuns));

    EXPECT_EQ (rig.buttonNames(), juce::StringArray ({ "order$dice", "fx$dice" }));
    EXPECT_EQ (rig.layout.findSection ("grid")->diceCell, juce::String());
}

TEST (SectionDice, AttachingAgainReplacesTheButtonsAndLayoutPlacesThem)
{
    DiceRig rig ({ "feedback", "random" });
    // Before any attach, layout and rollSection do nothing and call nothing.
    rig.dice.layout (1.0f); // before any attach: nothing to place, nothing breaks
    rig.dice.rollSection ("order");
    EXPECT_EQ (rig.rolls, 0);

    rig.attach();
    // A second attach leaves one set of buttons, not two.
    rig.attach();
    EXPECT_EQ (rig.buttonNames(), juce::StringArray ({ "order$dice", "output-section$dice" }));

    struct Case
    {
        float k;
        juce::Rectangle<int> order, output;
    };
    // Edges are scaled and rounded one by one. At k = 0.6 the order dice spans 118 x 0.6 = 70.8 to
    // 136 x 0.6 = 81.6, which gives 71 to 82, 11 wide; 51 x 0.6 = 30.6 to 41.4 gives 31 to 41, 10
    // high. A zero, negative or NaN scale leaves empty bounds.
    const Case cases[] = {
        { 1.0f, { 118, 51, 18, 18 }, { 782, 205, 18, 18 } },
        { 2.0f, { 236, 102, 36, 36 }, { 1564, 410, 36, 36 } },
        { 0.6f, { 71, 31, 11, 10 }, { 469, 123, 11, 11 } },
        { 0.0f, {}, {} },
        { -1.0f, {}, {} },
        { std::numeric_limits<float>::quiet_NaN(), {}, {} },
    };
    for (const auto& c : cases)
    {
        rig.dice.layout (c.k);
        EXPECT_EQ (rig.dice.buttonFor ("order$dice")->getBounds(), c.order) << c.k;
        EXPECT_EQ (rig.dice.buttonFor ("output-section$dice")->getBounds(), c.output) << c.k;
    }

    // An action without a callable makes a button that does nothing.
    rig.attach ({ { "grid", { "Nothing", {} } } });
    ASSERT_NE (rig.dice.buttonFor ("grid$dice"), nullptr);
    EXPECT_TRUE (rig.dice.buttonFor ("grid$dice")->onClick == nullptr);
}
