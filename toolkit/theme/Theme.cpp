/*
 * Two painting helpers: one picks a hairline width from the context's physical pixel scale, the
 * other walks up a component's parent chain reading its properties to decide whether it sits on a
 * dark surface.
 */
#include "toolkit/theme/Theme.h"
#include "toolkit/properties/ComponentProperties.h"

#include <cmath>

namespace qv::theme
{
float snapLineWidth (juce::Graphics& g, float width)
{
    const auto physicalScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    return std::max (std::floor (width), 1.0f / std::max (1.0f, physicalScale));
}

bool isOnDark (const juce::Component* c)
{
    if (c == nullptr)
        return false;

    static const juce::Identifier onDark { property::onDark };
    static const juce::Identifier darkTop { property::darkTop };

    // offset is c's y position relative to the component being looked at.
    auto offset = 0;

    for (auto* ancestor = c; ancestor != nullptr; ancestor = ancestor->getParentComponent())
    {
        const auto& properties = ancestor->getProperties();

        if (properties.contains (onDark))
            return (bool) properties[onDark];

        // The offset has summed the y positions below this ancestor, so it is c's top in the
        // ancestor's coordinates: y 10 plus height 20 against darkTop 30 gives true.
        if (ancestor != c && properties.contains (darkTop))
            return offset + c->getHeight() <= (int) properties[darkTop] + 1;

        offset += ancestor->getY();
    }

    return false;
}
} // namespace qv::theme
