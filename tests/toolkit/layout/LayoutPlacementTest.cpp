/*
 * Tests `place`, `tag` and `titleBarTextWidth`. `place` looks up a named cell in a solved
 * `Result`, scales it by a factor and sets a component's integer bounds. It also gives the first
 * slider its column's arc colour. The cases use either a hand-built one-cell result or the editor
 * spec solved once. Controls are put under a plugin editor to check that bounds become relative to
 * the control's parent. The last test checks that the solver sizes title-bar buttons and chips
 * from the measured text.
 */
#include "toolkit/layout/LayoutPlacement.h"
#include "editor/layout/EditorLayoutSpec.h"
#include "toolkit/layout/TitleBarText.h"
#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/theme/Fonts.h"
#include "toolkit/theme/Palette.h"

#include "testsupport/stubs/StubProcessor.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qv::layout;

namespace
{
// Solves the editor spec on first use and hands every test the same const `Result`, so all
// placement cases read one shared layout.
const Result& editorLayout()
{
    static const auto result = solve (editorlayout::spec());
    return result;
}

// Builds a result of the editor's 824 by 456 design size holding one knob cell named "cell" at
// `r`, with `colourIndex` -1 unless one is given.
Result oneCell (juce::Rectangle<float> r, int colourIndex = -1)
{
    Result result;
    result.width = 824;
    result.height = 456;
    result.cells.push_back (
        { "cell", r.getX(), r.getY(), r.getWidth(), r.getHeight(), RowKind::spread, Kind::knob, colourIndex });
    return result;
}

// The arc colour is kept as a component property; `arcColourOf` casts it to int, the same form as
// the ARGB values it is compared with.
bool hasArcColour (const juce::Component& c) { return c.getProperties().contains (qv::property::arcColour); }

int arcColourOf (const juce::Component& c) { return (int) c.getProperties()[qv::property::arcColour]; }
} // namespace

// Each edge is scaled and rounded on its own, and the size is the difference of the rounded edges.
// At 1.5 the width is 64 × 1.5 = 96 and the height is 508 − 373 = 135. A zero, negative, NaN or
// infinite factor gives empty bounds. A NaN position becomes 0 with no width, and huge values are
// clamped to 1 << 29.
TEST (LayoutPlace, RoundsEveryEdgeOfTheScaledCell)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        juce::Rectangle<float> cell;
        float k;
        juce::Rectangle<int> bounds;
    };
    // Worked case at 0.6: the left edge 14.4 rounds to 14 and the right edge 52.8 to 53, giving
    // width 39. The top 149.1 rounds to 149 and the bottom 203.1 to 203, giving height 54.
    const Case cases[] = {
        // top roundToInt (372.75) = 373, bottom roundToInt (507.75) = 508
        { { 24, 248.5f, 64, 90 }, 1.5f, { 36, 373, 96, 135 } },
        { { 24, 248.5f, 64, 90 }, 1.0f, { 24, 248, 64, 90 } }, // 248.5 and 338.5 round to even
        { { 24, 343.5f, 64, 60 }, 1.0f, { 24, 344, 64, 60 } }, // 343.5 up, 403.5 up
        { { 24, 248.5f, 64, 90 }, 2.0f, { 48, 497, 128, 180 } },
        { { 24, 248.5f, 64, 90 }, 0.6f, { 14, 149, 39, 54 } },
        { { 24, 248.5f, 64, 90 }, 2.5f, { 60, 621, 160, 225 } }, // 621.25, 846.25
        { { 24, 248.5f, 64, 90 }, 0.0f, {} },
        { { 24, 248.5f, 64, 90 }, -1.0f, {} },
        { { 24, 248.5f, 64, 90 }, nan, {} },
        { { 24, 248.5f, 64, 90 }, inf, {} },
        { { 10, 10, -30, -30 }, 1.0f, { 10, 10, 0, 0 } }, // a negative size is none
        { { nan, 10, 20, 20 }, 1.0f, { 0, 10, 0, 20 } },
        { { 1.0e30f, 10, 1.0e30f, 20 }, 1.0f, { 1 << 29, 10, 0, 20 } }, // clamped, no overflow
    };

    for (const auto& c : cases)
    {
        // A fresh component for each case, so bounds from one case cannot carry into the next.
        juce::Component component;
        place (oneCell (c.cell), component, "cell", c.k);
        EXPECT_EQ (component.getBounds(), c.bounds) << c.cell.toString() << " at " << c.k;
    }
}

// Editor cells scale exactly by the factor. For example, mix at 2 is 674 × 2, 316 × 2, 84 × 2, 90
// × 2, and crush_amt's y of 343.5 becomes 687 with no rounding.
TEST (LayoutPlace, PutsTheEditorsControlsAtTheirCells)
{
    struct Case
    {
        const char* cell;
        float k;
        juce::Rectangle<int> bounds;
    };
    const Case cases[] = {
        { "random", 1.0f, { 24, 75, 112, 104 } },     { "mix", 1.0f, { 674, 316, 84, 90 } },
        { "freq", 1.0f, { 172, 145, 150, 26 } },      { "random", 2.0f, { 48, 150, 224, 208 } },
        { "mix", 2.0f, { 1348, 632, 168, 180 } },     { "crush_amt", 2.0f, { 1072, 687, 128, 120 } },
        { "grid$dice", 2.0f, { 1564, 102, 36, 36 } },
    };
    for (const auto& c : cases)
    {
        juce::Component component;
        place (editorLayout(), component, c.cell, c.k);
        EXPECT_EQ (component.getBounds(), c.bounds) << c.cell << " at " << c.k;
    }
}

// `place` colours the placed slider itself, or only the first slider child of a wrapper. A label
// before it, later sliders and the wrapper stay uncoloured.
TEST (LayoutPlace, GivesTheFirstSliderTheColourOfItsColumn)
{
    // The knob itself, a knob inside a wrapper, a wrapper without a knob.
    juce::Slider knob;
    place (editorLayout(), knob, "reverb_amt", 1.0f);
    EXPECT_EQ (arcColourOf (knob), (int) qv::theme::sectionColour (4).getARGB());

    juce::Component wrapper;
    juce::Label label;
    juce::Slider first, second;
    wrapper.addAndMakeVisible (label);
    wrapper.addAndMakeVisible (first);
    wrapper.addAndMakeVisible (second);
    place (editorLayout(), wrapper, "crush_chance", 1.0f);
    EXPECT_EQ (arcColourOf (first), (int) qv::theme::sectionColour (8).getARGB()); // wraps to index 2
    EXPECT_FALSE (hasArcColour (second));
    EXPECT_FALSE (hasArcColour (wrapper));

    juce::Component bare;
    place (editorLayout(), bare, "double_chance", 1.0f);
    EXPECT_FALSE (hasArcColour (bare));

    // A cell outside the columns, or none at all: bounds as found, no colour.
    juce::Slider plain, lost;
    place (editorLayout(), plain, "feedback", 1.0f);
    EXPECT_FALSE (hasArcColour (plain));
    lost.setBounds (1, 2, 3, 4);
    // An unknown cell name leaves the component with empty bounds even though it had bounds
    // before.
    place (editorLayout(), lost, "no such cell", 1.0f);
    EXPECT_EQ (lost.getBounds(), juce::Rectangle<int>());
    EXPECT_FALSE (hasArcColour (lost));
}

namespace
{
// A bare concrete editor, so the controls below have a `juce::AudioProcessorEditor` ancestor.
class PlainEditor : public juce::AudioProcessorEditor
{
public:
    explicit PlainEditor (juce::AudioProcessor& edited) : juce::AudioProcessorEditor (edited) {}
};
} // namespace

// mix sits at (674, 316) in editor space. Under the panel at (600, 200) that becomes (74, 116).
// Under inner, which sits 10, 20 further in, it becomes (64, 96).
TEST (LayoutPlace, MakesBoundsRelativeToAParentInsideTheEditor)
{
    StubProcessor processor;
    PlainEditor editor (processor);
    editor.setSize (824, 456);
    juce::Component panel, inner;
    juce::Slider direct, nested, deeper;
    editor.addAndMakeVisible (direct);
    editor.addAndMakeVisible (panel);
    panel.setBounds (600, 200, 220, 230);
    panel.addAndMakeVisible (nested);
    panel.addAndMakeVisible (inner);
    inner.setBounds (10, 20, 200, 200);
    inner.addAndMakeVisible (deeper);

    place (editorLayout(), direct, "mix", 1.0f);
    place (editorLayout(), nested, "mix", 1.0f);
    place (editorLayout(), deeper, "mix", 1.0f);
    EXPECT_EQ (direct.getBounds(), juce::Rectangle<int> (674, 316, 84, 90));
    EXPECT_EQ (nested.getBounds(), juce::Rectangle<int> (74, 116, 84, 90));
    EXPECT_EQ (deeper.getBounds(), juce::Rectangle<int> (64, 96, 84, 90));

    // Without an editor above, the bounds are taken as they are.
    juce::Component loose;
    juce::Slider child;
    loose.setBounds (50, 50, 100, 100);
    loose.addAndMakeVisible (child);
    // The loose parent sits at 50, 50 but has no editor above it, so the child gets the cell's
    // editor coordinates unchanged.
    place (editorLayout(), child, "mix", 1.0f);
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (674, 316, 84, 90));
}

// `tag` writes `parameterId`, and writes `layoutCell` as the given cell or else the id. It sets
// `secondaryView` present but false and removes any `parameterIds` list.
TEST (LayoutTag, MarksTheControlForTheDice)
{
    struct Case
    {
        const char* id;
        const char* cell;
        const char* expectedCell;
    };
    const Case cases[] = {
        { "feedback", "", "feedback" },
        { "feedback", "random", "random" },
        { "", "", "" },
    };
    for (const auto& c : cases)
    {
        juce::Slider control;
        auto& properties = control.getProperties();
        properties.set (qv::property::parameterIds, juce::Array<juce::var> { "a", "b" });
        properties.set (qv::property::secondaryView, true);
        tag (control, c.id, c.cell);

        EXPECT_EQ (properties[qv::property::parameterId].toString(), c.id);
        EXPECT_EQ (properties[qv::property::layoutCell].toString(), c.expectedCell);
        EXPECT_TRUE (properties.contains (qv::property::secondaryView));
        EXPECT_FALSE ((bool) properties[qv::property::secondaryView]);
        EXPECT_FALSE (properties.contains (qv::property::parameterIds));
    }
}

TEST (LayoutTitleBarText, MeasuresInTheBodyFontAndSizesTitleBarButtons)
{
    // Title-bar text is measured in the regular typeface at 10.5, and an empty string measures 0.
    const auto font = qv::theme::makeFont (qv::theme::regularTypeface(), 10.5f, juce::Font::plain);
    EXPECT_EQ (titleBarTextWidth ("Sync"), font.getStringWidthFloat ("Sync"));
    EXPECT_EQ (titleBarTextWidth (""), 0.0f);
    EXPECT_GT (titleBarTextWidth ("Sync all"), titleBarTextWidth ("Sync"));

    auto spec = editorlayout::spec();
    // The second child of the second band; the solver test measures it as the 192-wide output
    // section.
    auto& output = spec.bands[1].children[1];
    output.buttons = { { "sync", "Sync", true, 0 } };
    output.chips = ChipList { "chips", { "A", "Wide" } };
    const auto result = solve (spec);

    // From the right: the dice (18 + 4), the chips (each text + 24), 3 px,
    // then the button (text + 14).
    const auto chipsWidth = titleBarTextWidth ("A") + 24.0f + titleBarTextWidth ("Wide") + 24.0f;
    const auto* chips = result.findCell ("chips");
    const auto* sync = result.findCell ("sync");
    ASSERT_NE (chips, nullptr);
    ASSERT_NE (sync, nullptr);
    EXPECT_FLOAT_EQ (chips->w, chipsWidth);
    // 800 is 12 px inside the section's right edge at 812, and the 22 is the 18 px dice plus its 4
    // px gap.
    EXPECT_FLOAT_EQ (chips->x, 800.0f - 22.0f - chipsWidth);
    EXPECT_FLOAT_EQ (sync->w, titleBarTextWidth ("Sync") + 14.0f);
    EXPECT_FLOAT_EQ (sync->x + sync->w, chips->x - 3.0f);
    EXPECT_EQ (sync->kind, Kind::toggle);
}
