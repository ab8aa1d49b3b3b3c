/*
 * Defines two sheet parts. helpStrips stacks three paintings of a real qv::HelpBar, each taking
 * its text from a different component given to the bar as the one under the mouse. furniture
 * paints six section chips unlit and lit, light and dim section titles, the brand mark and lockup,
 * and two headers of different widths. Both parts take their design size from the layout constants
 * below, draw at the Stage's scale k, and mark each drawn area by name in design units.
 */
#include "testsupport/sheet/ToolkitSheet.h"

#include "toolkit/help/HelpBar.h"
#include "toolkit/help/HelpText.h"
#include "toolkit/theme/Panels.h"
#include "toolkit/theme/Theme.h"

namespace sheet
{
namespace
{
constexpr float partWidth = 1092.0f;
constexpr float stripHeight = 26.0f;
constexpr float stripGap = 10.0f;

// What lies under the mouse for one strip: nothing that explains itself, or
// a control with a help title and text, with or without a value.
struct Strip
{
    const char* name;
    const char* title;
    const char* text; // null: the dictionary's text for the title
    bool withValue;
};

// With an empty title the editor itself is under the mouse, so the bar shows its idle text. A null
// text takes the dictionary's text for the title, and the third strip gives its own long text.
const Strip strips[] = {
    { "idle", "", "", false },
    { "describing a control with a value", "Feedback", nullptr, true },
    { "describing a control with a long text", "Vary rate",
      "How often the random range of each knob (Alt+drag on a knob) picks a new value, in time with the song", false },
};

// Builds a throwaway editor holding the bar, a slider and a plain component, with the bar sized to
// the strip at scale k, for example 1092 by 26 at k 1 and 2184 by 52 at k 2.
void paintStrip (juce::Graphics& g, float k, const Strip& strip)
{
    juce::Component editor, plain;
    juce::Slider slider;
    qv::HelpBar bar;
    const auto w = juce::roundToInt (partWidth * k), h = juce::roundToInt (stripHeight * k);
    editor.setSize (w, h);
    editor.addAndMakeVisible (bar);
    editor.addAndMakeVisible (slider);
    editor.addAndMakeVisible (plain);
    bar.setBounds (0, 0, w, h);
    bar.scale = k;
    bar.idleText = "Tempo-synced auto slicer";

    slider.setRange (0.0, 0.95, 0.01);
    slider.setValue (0.25, juce::dontSendNotification);
    // A strip with a value puts its help on the slider, which holds 0.25 on a 0 to 0.95 range; any
    // other strip puts it on the plain component.
    auto& under = strip.withValue ? static_cast<juce::Component&> (slider) : plain;
    const juce::String title (strip.title);
    qv::setHelp (under, title, strip.text != nullptr ? juce::String (strip.text) : qv::helpTextFor (title));
    // The bar's mouse lookup is replaced so that pollMouse sees the chosen component: the editor,
    // which has no help set, for an empty title, and otherwise the component that carries the
    // help.
    bar.findComponentUnderMouse = [&] { return title.isEmpty() ? &editor : &under; };
    bar.pollMouse();

    juce::Graphics::ScopedSaveState save (g);
    // Clipped to the bar, and the saved state is restored on return, so the next strip starts from
    // a clean graphics state.
    g.reduceClipRegion (bar.getLocalBounds());
    bar.paintEntireComponent (g, false);
}

const char* const chipTitles[] = { "Double", "Stretch", "Pan", "Reverse", "Reverb", "Filter" };
constexpr float chipWidth = 172.0f;
constexpr float chipHeight = 22.0f;
constexpr float chipGap = 12.0f;
constexpr float chipRowGap = 10.0f;
// 2 * (22 + 10) + 4 = 68, just below the two chip rows; headersTop is 68 + 28 + 12 = 108, which
// gives a design height of 144.
constexpr float titlesTop = 2.0f * (chipHeight + chipRowGap) + 4.0f;
constexpr float titlesHeight = 28.0f;
constexpr float headersTop = titlesTop + titlesHeight + 12.0f;
constexpr float headerHeight = 36.0f;
constexpr float narrowHeaderWidth = 560.0f;
} // namespace

Part helpStrips()
{
    Part part;
    part.title = "Help strip";
    part.designWidth = (int) partWidth;
    // Three strips with two gaps: 26 * 3 + 10 * 2 = 98.
    part.designHeight = (int) (stripHeight * (float) std::size (strips) + stripGap * (float) (std::size (strips) - 1));
    part.paint = [] (Stage& stage)
    {
        for (size_t i = 0; i < std::size (strips); ++i)
        {
            // Strip i sits at design y 36 * i, that is 0, 36 and 72.
            const auto y = (stripHeight + stripGap) * (float) i;
            stage.at (0.0f, y, [&] (juce::Graphics& g) { paintStrip (g, stage.k, strips[i]); });
            stage.mark (juce::String ("help strip, ") + strips[i].name, { 0.0f, y, partWidth, stripHeight });
        }
    };
    return part;
}

Part furniture()
{
    Part part;
    part.title = "Header, panels and titles";
    part.designWidth = (int) partWidth;
    part.designHeight = (int) (headersTop + headerHeight);
    part.paint = [] (Stage& stage)
    {
        auto& g = stage.g;
        const auto k = stage.k;
        const auto chipFont = qv::theme::sectionTitleFont (10.0f * k);
        // The top row is drawn unlit and the second lit. Chip i starts at x 184 * i, so the sixth
        // chip ends at 920 + 172 = 1092, exactly partWidth.
        for (int lit = 0; lit < 2; ++lit)
            for (int i = 0; i < (int) std::size (chipTitles); ++i)
            {
                const juce::Rectangle<float> box ((chipWidth + chipGap) * (float) i,
                                                  (chipHeight + chipRowGap) * (float) lit, chipWidth, chipHeight);
                // The box is in design units and is multiplied by k only for drawing, while the
                // mark keeps it in design units.
                qv::theme::drawColumnHeader (g, box * k, 6.0f * k, qv::theme::sectionColour (i), lit == 1,
                                             juce::String (chipTitles[i]).toUpperCase(), chipFont, k);
                stage.mark (juce::String (chipTitles[i]) + " column chip" + (lit == 1 ? ", lit" : ""), box);
            }

        const juce::Rectangle<float> light (0.0f, titlesTop, 200.0f, titlesHeight);
        const juce::Rectangle<float> dim (220.0f, titlesTop, 200.0f, titlesHeight);
        qv::theme::drawSectionTitle (g, light * k, "Section title", k, juce::Justification::centredLeft,
                                     qv::theme::sectionTitleLight);
        qv::theme::drawSectionTitle (g, dim * k, "Dim title", k, juce::Justification::centredLeft,
                                     qv::theme::sectionTitleDim);
        stage.mark ("section title, light", light);
        stage.mark ("section title, dim", dim);

        // The mark's box is 2.3 times as wide as it is tall.
        const juce::Rectangle<float> mark (470.0f, titlesTop + 2.0f, 2.3f * 24.0f, 24.0f);
        const juce::Rectangle<float> lockup (620.0f, titlesTop + 6.0f, partWidth - 620.0f, 16.0f);
        qv::theme::drawBrandMark (g, mark * k, qv::theme::brandMark);
        qv::theme::drawBrandLockup (g, lockup * k, qv::theme::cream.withAlpha ((juce::uint8) 0xd1),
                                    juce::Justification::centredRight);
        stage.mark ("brand mark", mark);
        stage.mark ("brand lockup", lockup);

        // Too narrow for the lockup: the mark alone; with room reserved on
        // the right: no brand at all.
        const juce::Rectangle<float> narrow (0.0f, headersTop, narrowHeaderWidth, headerHeight);
        const juce::Rectangle<float> reserved (narrowHeaderWidth + 12.0f, headersTop,
                                               partWidth - narrowHeaderWidth - 12.0f, headerHeight);
        // The last argument is the room kept free on the right: 0 for the 560-wide header and 40 *
        // k for the 520-wide one.
        qv::theme::drawHeader (g, narrow * k, {}, k, 0.0f);
        qv::theme::drawHeader (g, reserved * k, {}, k, 40.0f * k);
        stage.mark ("narrow header", narrow);
        stage.mark ("header with reserved space", reserved);
    };
    return part;
}
} // namespace sheet
