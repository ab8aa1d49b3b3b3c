/*
 * Paints the knob body and keeps the images it is built from. drawKnobBody turns the knob unit and
 * the display's pixel scale into an image size, gets that size from the shared KnobBodyCache, and
 * layers rim rings, groove, highlight and cap over it with vector drawing. On a miss the cache
 * calls makeImage, which scales embedded art in halving steps through scaleBodyArt or, when no
 * usable art exists, calls renderKnobBody. The shared cache looks its art up once, on the first
 * paint.
 */
#include "toolkit/knob/KnobBody.h"

#include "toolkit/knob/KnobArcs.h"
#include "toolkit/theme/PaintLimits.h"
#include "toolkit/theme/Theme.h"

#include <QvFonts.h>

namespace qv
{
namespace
{
// Names of the two pieces of body art among the toolkit's embedded resources
// (the binary data that also holds its typefaces). We ship no art yet, so the
// look-ups find nothing and every body is rendered; art added to the
// resources under these names is picked up as it is.
constexpr const char* smallArtName = "knob_body_small_png";
constexpr const char* largeArtName = "knob_body_large_png";

// A null or zero-length look-up comes back from decodeKnobBodyArt as an invalid image, which sends
// the cache to renderKnobBody.
juce::Image findBodyArt (const char* name)
{
    int numBytes = 0;
    const auto* data = QvFonts::getNamedResource (name, numBytes);
    return decodeKnobBodyArt (data, numBytes);
}

// The bounding square of a circle: centre (10, 10) and radius 4 give x 6, y 6, 8 by 8.
juce::Rectangle<float> circle (juce::Point<float> centre, float radius)
{
    return { centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius };
}

juce::Rectangle<float> circle (float cx, float cy, float radius) { return circle ({ cx, cy }, radius); }

juce::ColourGradient linear (juce::Colour from, float x1, float y1, juce::Colour to, float x2, float y2)
{
    return juce::ColourGradient (from, x1, y1, to, x2, y2, false);
}

// Colours only this file paints with, beside the theme's shared ones.
const juce::Colour bodyShadow { 0xff2a1c12 };
const juce::Colour capRim { 0xff8e7e71 };
const juce::Colour rimLight { 0xff6a625a };
const juce::Colour capSheen { 0xff3d3a37 };
const juce::Colour capMiddle { 0xff2a2826 };
const juce::Colour capEdge { 0xff0e0d0d };
} // namespace

KnobBodyCache::KnobBodyCache (juce::Image smallArtToUse, juce::Image largeArtToUse) :
    smallArt (std::move (smallArtToUse)), largeArt (std::move (largeArtToUse))
{
}

const juce::Image& KnobBodyCache::imageFor (int size)
{
    // Clamping before the look-up makes out-of-range sizes share one entry: 3 and 8 both key 8.
    const auto d = juce::jlimit (minSize, maxSize, size);

    if (const auto found = images.find (d); found != images.end())
        return found->second;

    // Checked only on a miss and before the insert: with 49 sizes held, a 50th empties the map and
    // then becomes its only entry.
    if (images.size() > sizesBeforeClearing)
        images.clear();

    return images.emplace (d, makeImage (d)).first->second;
}

juce::Image KnobBodyCache::makeImage (int size) const
{
    // Sizes up to 96 take the small art when it is valid; anything else reads the large art, so
    // size 120 uses largeArt even when only smallArt decoded.
    const auto& art = (size <= largestFromSmallArt && smallArt.isValid()) ? smallArt : largeArt;

    // Also when only the small art decodes and a larger size is asked for: a
    // stretched small picture would look soft, a rendered one never does.
    if (! art.isValid())
        return renderKnobBody (size);

    return scaleBodyArt (art, size);
}

std::vector<juce::Point<int>> bodyArtScalingSteps (int sourceWidth, int sourceHeight, int size)
{
    std::vector<juce::Point<int>> steps;
    // With no steps, scaleBodyArt returns the art untouched.
    if (sourceWidth <= 0 || sourceHeight <= 0 || size <= 0)
        return steps;

    juce::Point<int> current { sourceWidth, sourceHeight };
    // Source 512 x 512 to size 60: 512, 256 and 128 are each at least 120, giving 256, 128 and 64;
    // 64 ends the loop and differs from 60, so a step to 60 x 60 follows. Only the width drives
    // the loop, and the last step makes the result square.
    while (current.x >= 2 * size)
    {
        current = { current.x / 2, juce::jmax (1, current.y / 2) };
        steps.push_back (current);
    }

    // From 120 to 60 the single halving already lands on 60, so nothing is added.
    if (current.x != size)
        steps.push_back ({ size, size });

    return steps;
}

juce::Image scaleBodyArt (const juce::Image& art, int size)
{
    auto image = art;
    for (const auto step : bodyArtScalingSteps (art.getWidth(), art.getHeight(), size))
        image = image.rescaled (step.x, step.y, juce::Graphics::highResamplingQuality);

    return image;
}

juce::Image decodeKnobBodyArt (const void* data, int numBytes)
{
    if (data == nullptr || numBytes <= 0)
        return {};

    // An undecodable block yields an invalid image.
    return juce::ImageCache::getFromMemory (data, numBytes);
}

KnobBodyCache& sharedKnobBodyCache()
{
    // A function-local static, built on the first call; the two art look-ups run only then.
    static KnobBodyCache cache { findBodyArt (smallArtName), findBodyArt (largeArtName) };
    return cache;
}

const juce::Image& knobBodyImage (int size) { return sharedKnobBodyCache().imageFor (size); }

juce::Image renderKnobBody (int size)
{
    const auto a = juce::jlimit (KnobBodyCache::minSize, KnobBodyCache::maxSize, size);
    juce::Image image (juce::Image::ARGB, a, a, true);
    juce::Graphics g (image);

    // R is three eighths of the side, so the disc spans three quarters of it; the cap q is 92% of
    // R. For a = 80: c 40, R 30, q 27.6.
    const auto c = (float) a / 2.0f;
    const auto R = 0.375f * (float) a;
    const auto q = 0.92f * R;

    // Four shadow discs, lowest and largest first: i = 4 drops 0.28 R and grows 14%. Each adds 7%
    // alpha, so the shadow is darkest where they overlap, nearest the body.
    for (int i = 4; i >= 1; --i)
    {
        g.setColour (bodyShadow.withAlpha (0.07f));
        g.fillEllipse (circle (c, c + 0.07f * R * (float) i, R * (1.0f + 0.035f * (float) i)));
    }

    g.setGradientFill (linear (theme::knobBodyTop, c, c - R, theme::knobBodyBottom, c, c + R));
    g.fillEllipse (circle (c, c, R));

    // The gradient fades out at the centre line, so only the upper half of the rim ring is lit.
    g.setGradientFill (linear (theme::sheen.withAlpha (0.28f), c, c - R, theme::sheen.withAlpha (0.0f), c, c));
    g.drawEllipse (circle (c, c, 0.97f * R), 0.05f * R);

    g.setColour (theme::shadow.withAlpha (0.22f));
    g.fillEllipse (circle (c, c + 0.03f * R, q + 0.025f * R));

    // Radial, centred up and left of the cap's centre, so the cap is lightest toward the top left.
    juce::ColourGradient cap (theme::thumbTop, c - 0.35f * q, c - 0.45f * q, theme::thumbBottom, c + 0.6f * q,
                              c + 0.9f * q, true);
    cap.addColour (0.55, theme::knobBodyMiddle);
    g.setGradientFill (cap);
    g.fillEllipse (circle (c, c, q));

    g.setColour (capRim.withAlpha (0.55f));
    g.drawEllipse (circle (c, c, q - 0.008f * R), juce::jmax (0.016f * R, 1.0f));
    return image;
}

void drawKnobBody (juce::Graphics& g, juce::Point<float> centre, float u, bool highlighted)
{
    // A NaN unit fails the first test; u * 60 is the image side, which must be a usable length
    // too.
    if (! (u > 0.0f) || ! paintLimits::isUsableLength (u * 60.0f) || ! paintLimits::isUsableLength (centre.x)
        || ! paintLimits::isUsableLength (centre.y))
        return;

    const auto cx = centre.x;
    const auto cy = centre.y;
    // e is the body radius, r the cap radius; small means u below about 0.58, which gets stronger
    // highlights and an extra cap arc.
    const auto e = 22.5f * u;
    const auto r = 20.7f * u;
    const bool small = e < 13.0f;

    juce::Graphics::ScopedSaveState saved (g);

    // The side of 60 u puts the image's disc, three quarters of it, at radius 22.5 u, matching e.
    // Times the physical scale the cache is keyed in device pixels: u = 1 at a scale of 2 asks for
    // 120, served from the large art.
    const auto side = 45.0f * u / 0.75f;
    auto physicalScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (! std::isfinite (physicalScale) || physicalScale <= 0.0f)
        physicalScale = 1.0f;
    const auto pixels =
        juce::jlimit ((float) KnobBodyCache::minSize, (float) KnobBodyCache::maxSize, side * physicalScale);
    const auto& image = knobBodyImage (juce::roundToInt (pixels));

    g.setColour (theme::shadow.withAlpha (0.65f));
    g.fillEllipse (circle (cx, cy + 1.3f * u, e + 0.9f * u));

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (1.0f);
    // Stretched into the 60 u square whatever size came back, including a clamped one.
    g.drawImage (image, circle (centre, side / 2.0f), juce::RectanglePlacement::stretchToFit);

    g.setGradientFill (linear (rimLight.withAlpha (0.9f), cx - 0.7f * e, cy - 0.7f * e, theme::shadow.withAlpha (0.8f),
                               cx + 0.7f * e, cy + 0.7f * e));
    g.drawEllipse (circle (centre, e - 0.6f * u), juce::jmax (1.3f * u, 0.9f));

    g.setGradientFill (linear (theme::shadow.withAlpha (0.0f), cx - 0.2f * e, cy - 0.2f * e,
                               theme::shadow.withAlpha (0.92f), cx + 0.6f * e, cy + 0.6f * e));
    g.drawEllipse (circle (centre, e - 0.9f * u), juce::jmax (1.8f * u, 1.0f));

    // The lower half of the groove, darkest just before 6 o'clock.
    const juce::PathStrokeType groove (juce::jmax (2.4f * u, 1.2f), juce::PathStrokeType::mitered,
                                       juce::PathStrokeType::butt);
    // Twelve pieces from 0.4 pi to 1.45 pi; alpha follows a half sine, about 0.43 at both ends and
    // 0.95 for pieces 5 and 6.
    for (int i = 0; i < 12; ++i)
    {
        const auto from = (0.4f + 1.05f * (float) i / 12.0f) * juce::MathConstants<float>::pi;
        const auto to = (0.4f + 1.05f * (float) (i + 1) / 12.0f) * juce::MathConstants<float>::pi;
        const auto alpha = 0.35f + 0.6f * std::sin (((float) i + 0.5f) * juce::MathConstants<float>::pi / 12.0f);
        g.setColour (theme::shadow.withAlpha (alpha));
        g.strokePath (theme::arcPath (centre, e - 0.9f * u, from, to), groove);
    }

    const auto rimHighlight =
        theme::amberHighlight.interpolatedWith (juce::Colours::white, 0.4f).withAlpha (small ? 0.85f : 0.7f);
    g.setGradientFill (linear (rimHighlight, cx - 0.7f * e, cy - 0.7f * e, theme::sheen.withAlpha (0.0f),
                               cx + 0.15f * e, cy + 0.15f * e));
    g.drawEllipse (circle (centre, e - 0.3f * u), juce::jmax (0.7f * u, 0.7f));

    {
        // Clipped to the cap so the off-centre gradients below cannot spill onto the rim.
        juce::Graphics::ScopedSaveState capState (g);
        juce::Path capOutline;
        capOutline.addEllipse (circle (centre, r));
        g.reduceClipRegion (capOutline);

        juce::ColourGradient sheen (capSheen.withAlpha (small ? 0.95f : 0.85f), cx - 0.4f * r, cy - 0.5f * r,
                                    capEdge.withAlpha (0.0f), cx + 1.05f * r, cy - 0.5f * r, true);
        sheen.addColour (0.45, capMiddle.withAlpha (0.45f));
        g.setGradientFill (sheen);
        g.fillEllipse (circle (centre, r));

        g.setGradientFill (
            linear (theme::shadow.withAlpha (0.0f), cx, cy, theme::shadow.withAlpha (0.55f), cx + 0.35f * r, cy + r));
        g.fillEllipse (circle (centre, r));

        if (small)
        {
            g.setColour (theme::sheen.withAlpha (0.25f));
            // Small knobs add a faint arc on the upper left of the cap.
            g.strokePath (theme::arcPath (centre, 0.82f * r, -2.3f, -0.35f),
                          juce::PathStrokeType (juce::jmax (0.16f * r, 0.8f), juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
        }
    }

    if (highlighted)
    {
        // Drawn after the cap's clip is dropped, which it does not need since it fills the same
        // circle.
        g.setColour (theme::sheen.withAlpha (0.05f));
        g.fillEllipse (circle (centre, r));
    }
}
} // namespace qv
