/*
 * Supplies the font-based title-bar text measure, and a solve overload that hands it to the
 * two-argument solver.
 */
#include "toolkit/layout/TitleBarText.h"

#include "toolkit/theme/Fonts.h"

namespace qv::layout
{
float titleBarTextWidth (const juce::String& text)
{
    return theme::makeFont (theme::regularTypeface(), 10.5f, juce::Font::plain).getStringWidthFloat (text);
}

Result solve (Spec spec) { return solve (std::move (spec), TextWidth (&titleBarTextWidth)); }
} // namespace qv::layout
