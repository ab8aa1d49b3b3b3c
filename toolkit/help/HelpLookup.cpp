#include "toolkit/help/HelpLookup.h"

#include "toolkit/help/HelpText.h"
#include "toolkit/properties/ComponentProperties.h"

#include <utility>

namespace qv
{
namespace
{
// Made once: the strip looks these up every 50 ms.
const juce::Identifier& helpNameKey()
{
    static const juce::Identifier key { property::helpName };
    return key;
}

const juce::Identifier& helpTextKey()
{
    static const juce::Identifier key { property::helpText };
    return key;
}

// The nearest help properties or non-empty tooltip on the way up from under
// (stopping before the editor), and the first slider met before them.
struct NamedAncestor
{
    HelpLine line;
    juce::Slider* slider = nullptr;
};

NamedAncestor walkToHelp (const juce::Component* editor, juce::Component* under)
{
    NamedAncestor found;

    for (auto* c = under; c != nullptr && c != editor; c = c->getParentComponent())
    {
        if (found.slider == nullptr)
            found.slider = dynamic_cast<juce::Slider*> (c);

        const auto& properties = c->getProperties();

        if (properties.contains (helpNameKey()))
        {
            found.line.title = properties[helpNameKey()].toString();
            found.line.text = properties[helpTextKey()].toString();
            return found;
        }

        if (auto* client = dynamic_cast<juce::TooltipClient*> (c))
        {
            const auto tooltip = client->getTooltip();

            if (tooltip.isEmpty())
                continue;

            auto& line = found.line;
            line.title = c->getName();

            if (line.title.isEmpty())
                if (auto* button = dynamic_cast<const juce::Button*> (c))
                    line.title = button->getButtonText();

            line.text = tooltip;

            // A tooltip with nothing to name it becomes the title itself.
            if (line.title.isEmpty())
                std::swap (line.title, line.text);

            return found;
        }
    }

    return found;
}

// Names an otherwise unnamed control by the nearest button's text or combo
// box on the way up; a combo box also gives its current text as the value.
void nameByControl (const juce::Component* editor, juce::Component* under, HelpLine& line)
{
    for (auto* c = under; c != nullptr && c != editor && line.title.isEmpty(); c = c->getParentComponent())
    {
        if (auto* button = dynamic_cast<const juce::Button*> (c))
        {
            line.title = button->getButtonText();

            if (line.title.isEmpty())
                line.title = button->getName();
        }
        else if (auto* box = dynamic_cast<const juce::ComboBox*> (c))
        {
            line.title = box->getName().isNotEmpty() ? box->getName() : juce::String ("Choice");
            line.value = box->getText();
        }
    }
}
} // namespace

HelpLine findHelp (const juce::Component* editor, juce::Component* under)
{
    if (editor == nullptr || under == nullptr || ! (under == editor || editor->isParentOf (under)))
        return {};

    auto [line, slider] = walkToHelp (editor, under);

    if (slider != nullptr)
    {
        if (line.title.isEmpty())
            line.title = slider->getName();

        line.value = slider->getTextFromValue (slider->getValue());
    }

    if (line.title.isEmpty())
        nameByControl (editor, under, line);

    line.title = titleCase (line.title);

    if (line.text.isEmpty() && line.title.isNotEmpty())
        line.text = helpTextFor (line.title);

    return line;
}
} // namespace qv
