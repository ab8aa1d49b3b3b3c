#include "toolkit/help/HelpBar.h"

#include "toolkit/theme/PaintLimits.h"
#include "toolkit/theme/Theme.h"

#include <cmath>

namespace qv
{
namespace
{
// A host may size the strip or set its scale to anything; beyond the paint
// limits the strip paints nothing rather than hand the renderer absurd geometry.
bool isPaintable (int w, int h, float scale)
{
    return w > 0 && h > 0 && (float) w <= paintLimits::maxExtent && (float) h <= paintLimits::maxExtent
           && paintLimits::isUsableScale (scale);
}

// Draws text at the left of a box of room's width at most, as wide as the
// text plus two pixels; returns the box's width.
float drawFitted (juce::Graphics& g, const juce::String& text, const juce::Font& font, float x, float room, float h)
{
    const auto width = juce::jmin (room, font.getStringWidthFloat (text) + 2.0f);
    g.setFont (font);
    g.drawText (text, juce::Rectangle<float> (x, 0.0f, width, h), juce::Justification::centredLeft, false);
    return width;
}
} // namespace

HelpBar::HelpBar()
{
    // Never the component under the mouse, so it never describes itself.
    setInterceptsMouseClicks (false, false);
    startTimer (pollIntervalMs);
}

HelpBar::~HelpBar() { stopTimer(); }

void HelpBar::timerCallback() { pollMouse(); }

bool HelpBar::pollMouse()
{
    auto line = findHelp (getParentComponent(), findComponentUnderMouse ? findComponentUnderMouse() : nullptr);

    if (line == shown)
        return false;

    shown = std::move (line);
    repaint();
    return true;
}

juce::Component* HelpBar::componentUnderMainMouse()
{
    const auto& sources = juce::Desktop::getInstance().getMouseSources();

    if (sources.isEmpty())
        return nullptr;

    for (const auto& source : sources)
        if (source.getType() == juce::MouseInputSource::InputSourceType::mouse)
            return source.getComponentUnderMouse();

    return sources.getReference (0).getComponentUnderMouse();
}

void HelpBar::paint (juce::Graphics& g)
{
    const auto s = scale;

    if (! isPaintable (getWidth(), getHeight(), s))
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    // The strip's own bounds rather than fillAll's clip, which a caller
    // painting the strip directly may not have narrowed to it.
    g.setColour (theme::shadow.withAlpha ((juce::uint8) 0x8c));
    g.fillRect (getLocalBounds());

    g.setColour (theme::amberHighlight.withAlpha ((juce::uint8) 0x1f));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w, juce::jmax (1.0f, 0.75f * s)));

    // The "i" badge at the left.
    const auto d = juce::jmin (14.0f * s, 0.55f * h);
    const juce::Rectangle<float> badge (14.0f * s, h / 2.0f - d / 2.0f, d, d);
    g.setColour (theme::mutedText);
    g.fillEllipse (badge);
    g.setColour (theme::badgeInk);
    g.setFont (theme::makeFont (theme::mediumTypeface(), 0.78f * d, juce::Font::bold));
    g.drawText ("i", badge, juce::Justification::centred, false);

    // The resize grip: three diagonal strokes in the lower right corner.
    g.setColour (theme::mutedText.withAlpha ((juce::uint8) 0x99));

    for (int i = 0; i < 3; ++i)
    {
        const auto a = (5.0f + 4.0f * (float) i) * s;
        const auto b = 3.0f * s;
        g.drawLine (w - a, h - b, w - b, h - a, juce::jmax (1.0f, 1.3f * s));
    }

    auto x = 14.0f * s + d + 10.0f * s;
    auto room = juce::jmax (0.0f, juce::jmax (0.0f, w - x) - 28.0f * s);
    const auto bodyFont =
        theme::makeFont (theme::regularTypeface(), juce::jmin (0.5f * h, 12.5f * s), juce::Font::plain);

    if (shown.title.isEmpty())
    {
        g.setColour (theme::mutedText);
        g.setFont (bodyFont);
        g.drawText (idleText, juce::Rectangle<float> (x, 0.0f, room, h), juce::Justification::centredLeft, true);
        return;
    }

    const auto titleFont = theme::makeFont (theme::mediumTypeface(), bodyFont.getHeight(), juce::Font::bold);

    // Each box is followed by a gap; both shrink to what room is left.
    const auto advance = [&] (float boxWidth, float gap)
    {
        room -= boxWidth;
        gap = juce::jmin (room, gap);
        x += boxWidth + gap;
        room -= gap;
    };

    g.setColour (theme::amberHighlight);
    advance (drawFitted (g, shown.title, titleFont, x, room, h), 10.0f * s);

    if (shown.value.isNotEmpty())
    {
        g.setColour (theme::cream);
        advance (drawFitted (g, shown.value, titleFont, x, room, h), 12.0f * s);
    }

    g.setColour (theme::mutedText);
    g.setFont (bodyFont);
    g.drawText (shown.text, juce::Rectangle<float> (x, 0.0f, room, h), juce::Justification::centredLeft, true);
}
} // namespace qv
