/*
 * Builds and places one dice button for each section that has a dice cell. It finds a section's
 * parameters by walking the editor's component tree and reading the tags each control carries.
 * attach stores the editor, the layout result, the filter and the roll callback, then makes the
 * buttons. layout positions them, and a click either runs the registered action or calls
 * rollSection. rollSection collects only the visible controls and passes their IDs to onRoll.
 */
#include "toolkit/shell/SectionDice.h"

#include "toolkit/help/HelpText.h"
#include "toolkit/layout/LayoutPlacement.h"
#include "toolkit/properties/ComponentProperties.h"

namespace qv
{
namespace
{
// The IDs a control carries: its own, then those of a control of several.
juce::StringArray idsOf (const juce::Component& c)
{
    // The control's own ID comes first, so ids[0] is the fallback cell in collectFrom.
    juce::StringArray ids;
    const auto& properties = c.getProperties();

    if (const auto* id = properties.getVarPointer (property::parameterId))
        ids.add (id->toString());

    // A value under this key that is not an array adds nothing.
    if (const auto* several = properties.getVarPointer (property::parameterIds))
        if (const auto* array = several->getArray())
            for (const auto& id : *array)
                ids.add (id.toString());

    return ids;
}
} // namespace

SectionDice::~SectionDice() = default;

void SectionDice::attach (juce::Component& editorToUse, const layout::Result& resultToUse, Filter filterToUse,
                          RollCallback onRollToUse, Actions actions, const juce::String& helpText)
{
    editor = &editorToUse;
    result = &resultToUse;
    filter = std::move (filterToUse);
    onRoll = std::move (onRollToUse);

    // Deleting a button takes it out of the editor.
    buttons.clear();

    for (const auto& section : result->sections)
    {
        // A section without a dice cell gets no button.
        if (section.diceCell.isEmpty())
            continue;

        const auto action = actions.find (section.name);
        const bool hasAction = action != actions.end();
        // Hidden controls count here, so a section whose controls are hidden for now still gets
        // its button; collect depends on editor and result having been stored above.
        if (! hasAction && collect (section.name, false).isEmpty())
            continue;

        auto button = std::make_unique<IconButton> (section.diceCell, IconButton::Icon::dice);
        // The title is the prefix plus the section's title, for example "Random Filter".
        setHelp (*button, helpTitlePrefix + section.title, hasAction ? action->second.first : helpText);

        if (hasAction)
            button->onClick = action->second.second;
        else
            button->onClick = [this, name = section.name] { rollSection (name); };

        editor->addAndMakeVisible (*button);
        // The cell is stored with its button for layout and buttonFor.
        buttons.emplace_back (section.diceCell, std::move (button));
    }
}

juce::StringArray SectionDice::collect (const juce::String& section, bool onlyVisible) const
{
    juce::StringArray ids;
    // Before attach, every section is empty.
    if (result == nullptr || editor == nullptr)
        return ids;

    // The last section of that name, as a later one shadows an earlier.
    const layout::Section* found = nullptr;
    for (const auto& candidate : result->sections)
        if (candidate.name == section)
            found = &candidate;

    if (found != nullptr)
        collectFrom (*editor, found->cells, onlyVisible, ids);
    return ids;
}

void SectionDice::collectFrom (const juce::Component& parent, const juce::StringArray& cells, bool onlyVisible,
                               juce::StringArray& ids) const
{
    for (const auto* child : parent.getChildren())
    {
        // Skipping a hidden child also skips its whole subtree, because the recursion below is
        // never reached.
        if (onlyVisible && ! child->isVisible())
            continue;

        const auto childIds = idsOf (*child);
        if (! childIds.isEmpty())
        {
            const auto* cellProperty = child->getProperties().getVarPointer (property::layoutCell);
            // A control without a layout cell is matched by its first ID.
            const auto cell = cellProperty != nullptr ? cellProperty->toString() : childIds[0];

            if (cells.contains (cell))
                for (const auto& id : childIds)
                    if (! filter || filter (id))
                        ids.addIfNotAlreadyThere (id);
        }

        // The walk also goes into tagged controls, so tagged controls nested inside them are found
        // too.
        collectFrom (*child, cells, onlyVisible, ids);
    }
}

void SectionDice::layout (float k)
{
    // Before attach there are no cells to place against.
    if (result == nullptr)
        return;

    for (auto& [cell, button] : buttons)
        layout::place (*result, *button, cell, k);
}

void SectionDice::rollSection (const juce::String& section)
{
    if (! onRoll)
        return;

    const auto ids = collect (section, true);
    // A section with no visible, accepted controls never calls onRoll.
    if (! ids.isEmpty())
        onRoll (section, ids);
}

IconButton* SectionDice::buttonFor (const juce::String& diceCell) const
{
    // When cells repeat, the first button with that cell is returned.
    for (const auto& [cell, button] : buttons)
        if (cell == diceCell)
            return button.get();
    return nullptr;
}
} // namespace qv
