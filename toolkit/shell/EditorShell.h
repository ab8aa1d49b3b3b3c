#pragma once

#include "toolkit/help/HelpBar.h"
#include "toolkit/layout/LayoutRecords.h"
#include "toolkit/shell/SectionDice.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace qv::layout
{
// What a window laid out by the toolkit offers: its solved layout, and a way
// to run one of its actions.
struct Editor
{
    virtual ~Editor() = default;
    virtual const Result& getLayout() const = 0;
    // Runs action; an empty one does nothing.
    virtual void invoke (const std::function<void()>& action) = 0;
};
} // namespace qv::layout

namespace qv
{
// The base of a plug-in editor laid out from a solved layout: it owns the help
// strip and the section dice, makes the window resizable between 0.6 and 2.5
// times the layout's size at the layout's aspect ratio, and rolls a section
// whose dice the editor gave no action of its own. Message thread only.
//
// A derived editor creates its controls (tagged with layout::tag), fills
// sectionActions, then calls initialiseShell at the end of its constructor;
// its resized calls layoutShell first.
class EditorShell : public juce::AudioProcessorEditor, public layout::Editor
{
public:
    using Filter = SectionDice::Filter;
    using SectionActions = SectionDice::Actions;

    // The constructor does not size the window; initialiseShell does.
    EditorShell (juce::AudioProcessor& processor, juce::String title, layout::Result layout);
    ~EditorShell() override;

    const layout::Result& getLayout() const override { return layout; }
    void invoke (const std::function<void()>& action) override;

    // Window width over the layout's design width (1 for a layout without a
    // width).
    float getScale() const noexcept;

    // Moves each parameter of the processor whose ID is among ids (and that
    // isRandomisable accepts) around its value, within a change gesture: a
    // number by up to 30 % of its range, a choice to a random one three times
    // in ten, a switch over three times in twenty. The section is not used.
    void randomiseSection (const juce::String& section, const juce::StringArray& ids);

    // Every parameter but the output levels: "output", "gain", "volume",
    // "mix" and "master", compared exactly.
    static bool defaultIsRandomisable (const juce::String& id);

    static constexpr const char* diceHelpText =
        "Randomize only this section, by 30 % of each range around the current values";

    // The size limits, as multiples of the layout's size.
    static constexpr double smallestScale = 0.6, largestScale = 2.5;

protected:
    // Creates the dice buttons for the controls that exist now, with the
    // filter and actions as they stand, and gives the window its design size.
    void initialiseShell();

    // Places the help strip and the dice for the window's size, and marks the
    // dark strip along the top for the controls drawn on it.
    void layoutShell();

    Filter isRandomisable { &EditorShell::defaultIsRandomisable };
    SectionActions sectionActions;

private:
    SectionDice dice;

protected:
    // The randomiser's generator, randomly seeded; a test may seed it.
    juce::Random random;

private:
    juce::String title;

protected:
    layout::Result layout;
    HelpBar helpBar;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorShell)
};
} // namespace qv
