#pragma once

#include "toolkit/layout/LayoutRecords.h"
#include "toolkit/widgets/IconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace qv
{
// One dice button in the title bar of every section of a solved layout that
// has a dice cell. A click runs the action the editor registered for that
// section or, without one, rolls the section: it hands the parameter IDs of
// the section's visible controls to onRoll. Controls are found by walking the
// editor's component tree and reading the properties qv::layout::tag wrote,
// so the dice need no list of controls. Message thread only.
class SectionDice
{
public:
    using Filter = std::function<bool (const juce::String&)>;
    using RollCallback = std::function<void (const juce::String& section, const juce::StringArray& ids)>;
    // Section name -> (help text, action).
    using Actions = std::map<juce::String, std::pair<juce::String, std::function<void()>>>;

    SectionDice() = default;
    ~SectionDice();

    // Replaces every button by a new one for each section with a dice cell
    // that has an action or a control whose ID passes filter (an empty filter
    // passes all). Buttons without an action show helpText. The result must
    // outlive the dice; the buttons get their bounds from layout().
    void attach (juce::Component& editor, const layout::Result& result, Filter filter, RollCallback onRoll,
                 Actions actions, const juce::String& helpText);

    // The parameter IDs of the controls in the section's cells, in the
    // editor's child order, without repeats; with onlyVisible, controls that
    // are hidden themselves or inside a hidden parent are left out.
    juce::StringArray collect (const juce::String& section, bool onlyVisible) const;

    // Places every button at its dice cell for scale k, as layout::place does.
    void layout (float k);

    // What a button without an action does: hands the section's visible
    // controls to onRoll, when there are any.
    void rollSection (const juce::String& section);

    // The buttons' count, and the button of a dice cell (nullptr when none).
    size_t size() const noexcept { return buttons.size(); }
    IconButton* buttonFor (const juce::String& diceCell) const;

    static constexpr const char* helpTitlePrefix = "Random ";

private:
    void collectFrom (const juce::Component& parent, const juce::StringArray& cells, bool onlyVisible,
                      juce::StringArray& ids) const;

    juce::Component* editor = nullptr;
    const layout::Result* result = nullptr;
    Filter filter;
    RollCallback onRoll;
    std::vector<std::pair<juce::String, std::unique_ptr<IconButton>>> buttons;

    JUCE_DECLARE_NON_COPYABLE (SectionDice)
};
} // namespace qv
