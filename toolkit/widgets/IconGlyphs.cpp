#include "toolkit/widgets/IconGlyphs.h"

#include <cmath>

namespace qv
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

void addLine (juce::Path& p, float x1, float y1, float x2, float y2)
{
    p.startNewSubPath (x1, y1);
    p.lineTo (x2, y2);
}

// A circular arrow: an arc over the top with a filled head at the 9 o'clock
// end (or at 3 o'clock, mirrored), pointing down.
void addArrow (IconGlyph& glyph, float cx, float cy, float r, bool clockwise)
{
    const auto ay = cy + 0.15f * r;
    const auto side = clockwise ? 1.0f : -1.0f;
    glyph.stroked.addCentredArc (cx, ay, 0.75f * r, 0.75f * r, 0.0f, side * pi / 2.0f, -side * 0.55f * pi, true);

    const auto hx = cx + side * 0.75f * r;
    glyph.filled.emplace_back().addTriangle (hx - 0.32f * r, ay - 0.05f * r, hx + 0.32f * r, ay - 0.05f * r, hx,
                                             ay + 0.38f * r);
}

// An open chevron pointing along (dx, dy).
void addChevron (juce::Path& p, float cx, float cy, float r, float dx, float dy)
{
    const auto a = 0.42f * r;
    p.startNewSubPath (cx - a * dx / 2.0f - a * dy, cy - a * dy / 2.0f - a * dx);
    p.lineTo (cx + a * dx / 2.0f, cy + a * dy / 2.0f);
    p.lineTo (cx - a * dx / 2.0f + a * dy, cy - a * dy / 2.0f + a * dx);
}

// The outline just inside a rectangle, `thickness` wide, as a filled ring:
// the hole is wound against the outside, so the fill leaves it open.
void addRectangleOutline (juce::Path& p, juce::Rectangle<float> area, float thickness)
{
    p.addRectangle (area);
    const auto inner = area.reduced (thickness);

    if (inner.isEmpty())
        return;

    p.startNewSubPath (inner.getTopLeft());
    p.lineTo (inner.getBottomLeft());
    p.lineTo (inner.getBottomRight());
    p.lineTo (inner.getTopRight());
    p.closeSubPath();
}

void addDisc (juce::Path& p, float cx, float cy, float diameter)
{
    p.addEllipse (cx - diameter / 2.0f, cy - diameter / 2.0f, diameter, diameter);
}
} // namespace

IconGlyph makeIconGlyph (int icon, float x, float y, float side, float strokeWidth)
{
    IconGlyph glyph;

    if (! (std::isfinite (x) && std::isfinite (y) && std::isfinite (side) && std::isfinite (strokeWidth)))
        return glyph;

    const auto o = juce::jmax (0.0f, side);
    const auto sw = strokeWidth;
    const auto r = o / 2.0f;
    const auto cx = x + r;
    const auto cy = y + r;
    auto& stroked = glyph.stroked;
    const auto newShape = [&glyph]() -> juce::Path& { return glyph.filled.emplace_back(); };

    switch (static_cast<Icon> (icon))
    {
        case Icon::arrowCounterClockwise:
        case Icon::arrowClockwise:
            addArrow (glyph, cx, cy, r, icon == (int) Icon::arrowClockwise);
            break;

        case Icon::chevronUp:
            addChevron (stroked, cx, cy, r, 0.0f, -1.0f);
            break;

        case Icon::chevronDown:
            addChevron (stroked, cx, cy, r, 0.0f, 1.0f);
            break;

        case Icon::chevronLeft:
            addChevron (stroked, cx, cy, r, -1.0f, 0.0f);
            break;

        case Icon::chevronRight:
            addChevron (stroked, cx, cy, r, 1.0f, 0.0f);
            break;

        case Icon::floppyDisk: // body, shutter at the top, label at the bottom
        {
            const auto s = juce::jmax (0.0f, o - 0.2f * r);
            const auto bx = x + 0.1f * r;
            const auto by = y + 0.1f * r;
            stroked.addRoundedRectangle (bx, by, s, s, 0.15f * r);
            newShape().addRectangle (bx + 0.25f * s, by, 0.5f * s, 0.3f * s);
            addRectangleOutline (newShape(), { bx + 0.22f * s, by + 0.55f * s, 0.56f * s, 0.45f * s }, 0.8f * sw);
            break;
        }

        case Icon::dice: // a rounded face with three pips on its diagonal
        {
            const auto face = juce::jmax (0.0f, o - 0.16f * r);
            stroked.addRoundedRectangle (x + 0.08f * r, y + 0.08f * r, face, face, 0.28f * r);
            const auto pip = juce::jmax (0.3f * r, 2.2f);

            for (const auto k : { -1.0f, 0.0f, 1.0f })
                addDisc (newShape(), cx + k * 0.42f * r, cy + k * 0.42f * r, pip);
            break;
        }

        case Icon::info: // a ring with a bar and a dot
        {
            const auto ring = juce::jmax (0.0f, o - 0.1f * r);
            stroked.addEllipse (x + 0.05f * r, y + 0.05f * r, ring, ring);
            newShape().addRectangle (cx - sw / 2.0f, cy - 0.1f * r, sw, 0.6f * r);
            addDisc (newShape(), cx, cy - 0.4f * r, 1.4f * sw);
            break;
        }

        case Icon::power: // a ring open at the top with a line through the gap
            stroked.addCentredArc (cx, cy + 0.08f * r, 0.78f * r, 0.78f * r, 0.0f, 0.22f * pi, 1.78f * pi, true);
            addLine (stroked, cx, cy - 0.95f * r, cx, cy - 0.1f * r);
            break;

        case Icon::folder: // a tab at the top left over the body
            stroked.startNewSubPath (x, y + 0.3f * r);
            stroked.lineTo (x + 0.7f * r, y + 0.3f * r);
            stroked.lineTo (x + 0.9f * r, y + 0.55f * r);
            stroked.lineTo (x + o, y + 0.55f * r);
            stroked.lineTo (x + o, y + o - 0.2f * r);
            stroked.lineTo (x, y + o - 0.2f * r);
            stroked.closeSubPath();
            break;

        case Icon::plus:
            addLine (stroked, cx - 0.7f * r, cy, cx + 0.7f * r, cy);
            addLine (stroked, cx, cy - 0.7f * r, cx, cy + 0.7f * r);
            break;

        case Icon::cross:
            addLine (stroked, cx - 0.55f * r, cy - 0.55f * r, cx + 0.55f * r, cy + 0.55f * r);
            addLine (stroked, cx + 0.55f * r, cy - 0.55f * r, cx - 0.55f * r, cy + 0.55f * r);
            break;

        default:
            break;
    }

    return glyph;
}
} // namespace qv
