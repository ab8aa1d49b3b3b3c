#include "toolkit/theme/Palette.h"

#include <array>

namespace qv::theme
{
juce::Colour sectionColour (int index)
{
    static const std::array<juce::Colour, 6> colours { sectionLavender, sectionBlue, sectionGreen,
                                                       sectionAmber,    sectionRose, sectionSand };

    // % keeps the sign of the index; the second step brings a negative remainder into 0..5.
    const auto wrapped = ((index % 6) + 6) % 6;
    return colours[(size_t) wrapped];
}

juce::Colour sectionColour (SectionColour colour) { return sectionColour (static_cast<int> (colour)); }
} // namespace qv::theme
