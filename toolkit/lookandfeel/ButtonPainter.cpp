/*
 * Paints text buttons and toggle switches from plain look records. The read functions copy a
 * component's state, its lit and compact properties and any colours it sets itself. Every paint,
 * colour and layout function below works only from such a record and a size. For a text button,
 * paintTextButtonBackground builds a Frame of shared measures and corner rounding, picks one body
 * painter by a fixed precedence, then adds the focus ring; the text colour and text box follow the
 * same fields. The toggle painter derives its thumb and focus ring from the track
 * toggleSwitchTrack computes.
 */
#include "toolkit/lookandfeel/ButtonPainter.h"

#include "toolkit/lookandfeel/PaintGuards.h"
#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/theme/Theme.h"

#include <cmath>

namespace qv
{
namespace
{
// The amber body of a toggled button; only this painter uses them.
const juce::Colour toggledTop { 0xffe5b484 };
const juce::Colour toggledTopHighlighted { 0xffefc497 };
const juce::Colour toggledBottom { 0xff96552d };
const juce::Colour toggledTopEdge { 0xfff3c08e };
const juce::Colour textOnAmber { 0xff1c130c };

// Built once at namespace scope from the property names, so every look read reuses them.
const juce::Identifier litKey { property::lit };
const juce::Identifier compactChoiceKey { property::compactChoice };

// Any nonzero edge flag counts: a joined button is drawn flat, without the lip or drop shadow of a
// free-standing one, and its text box keeps that pixel.
bool isConnected (const TextButtonLook& look) { return look.connectedEdges != 0; }

// Rounded rectangles with the button's corner radius, square where the
// button joins a neighbour.
struct Outline
{
    // A joined button gets 0.3 of its height as radius, at most 6, while a free-standing one
    // becomes a pill of half its height; at height 24 that is 6 against 12. A corner stays rounded
    // only when neither side meeting there is joined, so ConnectedOnLeft squares the top-left and
    // bottom-left corners.
    Outline (float height, int edges)
    {
        const bool left = (edges & juce::Button::ConnectedOnLeft) != 0;
        const bool right = (edges & juce::Button::ConnectedOnRight) != 0;
        const bool top = (edges & juce::Button::ConnectedOnTop) != 0;
        const bool bottom = (edges & juce::Button::ConnectedOnBottom) != 0;

        radius = edges != 0 ? juce::jmin (0.3f * height, 6.0f) : 0.5f * height;
        topLeft = ! (left || top);
        topRight = ! (right || top);
        bottomLeft = ! (left || bottom);
        bottomRight = ! (right || bottom);
    }

    juce::Path operator() (float x, float y, float w, float h) const
    {
        juce::Path p;
        p.addRoundedRectangle (x, y, w, h, radius, radius, topLeft, topRight, bottomLeft, bottomRight);
        return p;
    }

    juce::Path operator() (juce::Rectangle<float> r) const
    {
        return (*this) (r.getX(), r.getY(), r.getWidth(), r.getHeight());
    }

    float radius;
    bool topLeft, topRight, bottomLeft, bottomRight;
};

// The measures every look shares.
struct Frame
{
    // w1 and h1 pull the size in by one pixel so shapes placed at half-pixel offsets keep their
    // strokes inside the component; e is the factor every alpha is multiplied by, 0.45 when
    // disabled. For an 80 by 24 free-standing button: w1 79, h1 23, hb 22.
    Frame (float width, float height, const TextButtonLook& look) :
        w (width),
        h (height),
        w1 (juce::jmax (width - 1.0f, 0.0f)),
        h1 (juce::jmax (height - 1.0f, 0.0f)),
        // A free-standing button leaves its bottom pixel for a lip.
        hb (isConnected (look) ? h1 : juce::jmax (h1 - 1.0f, 0.0f)),
        e (look.enabled ? 1.0f : 0.45f),
        rr (height, look.connectedEdges)
    {
    }

    // The body starts half a pixel in so one-pixel strokes land on pixel centres; innerRim sits
    // another half pixel inside it.
    juce::Rectangle<float> body() const { return { 0.5f, 0.5f, w1, hb }; }
    juce::Path bodyPath() const { return rr (body()); }
    juce::Path innerRim() const { return rr (1.0f, 1.0f, juce::jmax (w1 - 1.0f, 0.0f), juce::jmax (hb - 1.0f, 0.0f)); }

    float w, h, w1, h1, hb, e;
    Outline rr;
};

void fill (juce::Graphics& g, const juce::Path& p, juce::Colour c)
{
    g.setColour (c);
    g.fillPath (p);
}

void stroke (juce::Graphics& g, const juce::Path& p, juce::Colour c, float thickness)
{
    g.setColour (c);
    g.strokePath (p, juce::PathStrokeType (thickness));
}

void fillVertical (juce::Graphics& g, const juce::Path& p, juce::Colour top, float y1, juce::Colour bottom, float y2)
{
    g.setGradientFill (juce::ColourGradient::vertical (top, y1, bottom, y2));
    g.fillPath (p);
}

void paintDark (juce::Graphics& g, const Frame& f, const TextButtonLook& look)
{
    // Pressed takes precedence over hover, and a toggled button keeps the accent colour under
    // both.
    auto c = look.toggled ? theme::orangeAccent : theme::controlShade;
    if (look.down)
        c = c.darker (0.15f);
    else if (look.highlighted)
        c = c.brighter (0.12f);

    fill (g, f.bodyPath(), c.withMultipliedAlpha (f.e));
    stroke (g, f.innerRim(), juce::Colours::white.withAlpha (0.08f * f.e), 1.0f);
}

void paintCustom (juce::Graphics& g, const Frame& f, juce::Colour background, bool customOn, const TextButtonLook& look)
{
    // A toggled button with its own on colour shows it in full, a lit but untoggled one shows it
    // at reduced alpha; otherwise the colour JUCE passed in is used, blended a quarter toward the
    // accent when lit.
    auto c =
        customOn ? (look.toggled ? *look.ownOnColour : look.ownOnColour->withAlpha ((juce::uint8) 0x73)) : background;
    if (look.lit && ! customOn)
        c = c.interpolatedWith (theme::orangeAccent, 0.25f);
    if (look.down)
        c = c.darker (0.12f);
    else if (look.highlighted)
        c = c.brighter (0.08f);

    fill (g, f.bodyPath(), c.withMultipliedAlpha (f.e));
    stroke (g, f.innerRim(), juce::Colours::black.withAlpha (0.576f * f.e), 1.0f);
}

void paintDisabledOn (juce::Graphics& g, const Frame& f, const TextButtonLook& look)
{
    // A joined segment fills its whole rectangle so it meets its neighbours; a free-standing one
    // keeps the lip. The outline is inset by 0.75 and shrunk by 1.5 so its stroke stays within the
    // fill.
    const auto r = isConnected (look) ? juce::Rectangle<float> (0.0f, 0.0f, f.w, f.h) : f.body();
    fill (g, f.rr (r), theme::controlBase.interpolatedWith (theme::orangeAccent, 0.1f));
    stroke (g,
            f.rr (r.getX() + 0.75f, r.getY() + 0.75f, juce::jmax (r.getWidth() - 1.5f, 0.0f),
                  juce::jmax (r.getHeight() - 1.5f, 0.0f)),
            theme::orangeAccent.withAlpha ((juce::uint8) 0x73), 1.0f);
}

// The toggled amber body and the pressed body: a gradient with a light top
// edge when toggled, an inner shadow under the top edge when pressed.
void paintGradient (juce::Graphics& g, const Frame& f, juce::Colour top, juce::Colour bottom,
                    const TextButtonLook& look)
{
    const auto e = f.e;
    // A faint white copy one pixel lower shows under the body's bottom edge as the lip of a
    // free-standing button.
    if (! isConnected (look))
        fill (g, f.rr (0.5f, 1.5f, f.w1, f.hb), juce::Colours::white.withAlpha (0.07f * e));

    fillVertical (g, f.bodyPath(), top.withMultipliedAlpha (e), 0.5f, bottom.withMultipliedAlpha (e), f.hb + 0.5f);

    {
        // Clipping to the body keeps the rectangular gloss and shadow fills inside its rounded
        // corners; the saved state drops the clip before the rim is stroked.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (f.bodyPath());

        // Toggled: a white gloss fading out by the body's middle plus a one-pixel top edge line.
        // Pressed: a black shadow fading over the top four pixels.
        if (look.toggled)
        {
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::white.withAlpha (0.22f * e), 0.5f,
                                                               juce::Colours::white.withAlpha (0.0f),
                                                               f.hb * 0.5f + 0.5f));
            g.fillRect (juce::Rectangle<float> (0.5f, 0.5f, f.w1, juce::jmax (f.hb * 0.5f, 0.0f)));
            g.setColour (toggledTopEdge.withAlpha (0.8f * e));
            g.fillRect (juce::Rectangle<float> (0.5f, 0.5f, f.w1, 1.0f));
        }
        else
        {
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (0.22f * e), 0.5f,
                                                               juce::Colours::black.withAlpha (0.0f), 4.5f));
            g.fillRect (juce::Rectangle<float> (0.5f, 0.5f, f.w1, 4.0f));
        }
    }

    const auto outline = look.toggled ? theme::deepAccent.darker (0.25f) : theme::mutedOutline;
    stroke (g, f.innerRim(), outline.withMultipliedAlpha (0.8f * e), 1.0f);
}

// A segment joined to its neighbours: flat, with a shadow under its top edge.
void paintFlat (juce::Graphics& g, const Frame& f, const TextButtonLook& look)
{
    auto c = theme::controlBase;
    if (look.lit)
        c = c.interpolatedWith (theme::orangeAccent, 0.25f);
    if (look.highlighted)
        c = c.brighter (0.04f);

    // The fill covers the full height with no lip, so joined segments abut. The top shadow fades
    // over 0.3 of the height, at most 5 pixels (3.6 at height 12, 5 at height 24), clipped one
    // pixel inside the outline.
    fill (g, f.rr (0.0f, 0.0f, f.w, f.h), c.withMultipliedAlpha (f.e));
    stroke (g, f.rr (0.5f, 0.5f, juce::jmax (f.w - 1.0f, 0.0f), juce::jmax (f.h - 1.0f, 0.0f)),
            theme::outline.withMultipliedAlpha (f.e), 1.0f);

    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (f.rr (1.0f, 1.0f, juce::jmax (f.w - 2.0f, 0.0f), juce::jmax (f.h - 2.0f, 0.0f)));
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (0.34f * f.e), 0.0f,
                                                       juce::Colours::black.withAlpha (0.0f),
                                                       juce::jmin (0.3f * f.h, 5.0f)));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, f.w, f.h));
}

// A free-standing button at rest: a soft two-step drop shadow, a dark
// gradient body and a sheen on its upper part.
void paintRaised (juce::Graphics& g, const Frame& f, const TextButtonLook& look)
{
    const auto e = f.e;
    // These two black fills, offset down and right, make the drop shadow; the body drawn next
    // covers most of them.
    fill (g, f.rr (1.1f, 2.3f, f.w1, f.hb), juce::Colours::black.withAlpha (0.22f * e));
    fill (g, f.rr (0.8f, 1.4f, f.w1, f.hb), juce::Colours::black.withAlpha (0.38f * e));

    auto top = theme::controlTop, bottom = theme::buttonBottom;
    // Lit blends both gradient ends 30% toward the amber tones; hover then brightens them
    // slightly.
    if (look.lit)
    {
        top = top.interpolatedWith (theme::amberHighlight, 0.3f);
        bottom = bottom.interpolatedWith (theme::orangeAccent, 0.3f);
    }
    if (look.highlighted)
    {
        top = top.brighter (0.03f);
        bottom = bottom.brighter (0.03f);
    }
    fillVertical (g, f.bodyPath(), top.withMultipliedAlpha (e), 0.5f, bottom.withMultipliedAlpha (e), f.hb + 0.5f);

    const auto outline = look.highlighted ? theme::mutedOutline.withAlpha ((juce::uint8) 0xb2) : theme::controlOutline;
    stroke (g, f.innerRim(), outline.withMultipliedAlpha (e), 1.0f);

    juce::Graphics::ScopedSaveState save (g);
    // The sheen is clipped a pixel inside the rim and fades out at 45% of the body height.
    g.reduceClipRegion (f.rr (1.5f, 1.5f, juce::jmax (f.w1 - 2.0f, 0.0f), juce::jmax (f.hb - 2.0f, 0.0f)));
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::white.withAlpha (0.1f * e), 0.5f,
                                                       juce::Colours::white.withAlpha (0.0f), 0.45f * f.hb + 0.5f));
    g.fillRect (juce::Rectangle<float> (0.5f, 0.5f, f.w1, f.hb));
}

std::optional<juce::Colour> ownColour (const juce::Component& c, int colourId)
{
    // Only a colour the component itself sets counts, so look-and-feel defaults are never taken
    // for the button's own.
    if (c.isColourSpecified (colourId))
        return c.findColour (colourId);
    return std::nullopt;
}

// Perceived brightness of a colour, 0 to 1.
float brightnessOf (juce::Colour c)
{
    // Weights the squared channels and takes the root; the weights sum to one, so white gives 1.0
    // and pure red about 0.49.
    const auto r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
    return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
}
} // namespace

TextButtonLook readTextButtonLook (const juce::Button& button, bool highlighted, bool down)
{
    const auto& properties = button.getProperties();
    TextButtonLook look;
    look.connectedEdges = button.getConnectedEdgeFlags();
    look.toggled = button.getToggleState();
    // lit and compact come from component properties and are false when the property is absent.
    look.lit = (bool) properties.getWithDefault (litKey, false);
    look.enabled = button.isEnabled();
    look.onDark = theme::isOnDark (&button);
    look.highlighted = highlighted;
    look.down = down;
    // Focus held by a child of the button does not count.
    look.focused = juce::Component::getCurrentlyFocusedComponent() == &button;
    look.compact = (bool) properties.getWithDefault (compactChoiceKey, false);
    look.ownOnColour = ownColour (button, juce::TextButton::buttonOnColourId);
    look.ownOffColour = button.isColourSpecified (juce::TextButton::buttonColourId);
    look.ownTextOnColour = ownColour (button, juce::TextButton::textColourOnId);
    look.ownTextOffColour = ownColour (button, juce::TextButton::textColourOffId);
    return look;
}

void paintTextButtonBackground (juce::Graphics& g, float width, float height, juce::Colour background,
                                const TextButtonLook& look)
{
    if (! paintGuards::isPaintableSize (width, height))
        return;

    const Frame f (width, height, look);
    // customOn needs an own on colour and the button toggled or lit; customOff needs an own off
    // colour on an untoggled button, so a toggled button with only an off colour falls through to
    // the amber painters.
    const bool customOn = look.ownOnColour.has_value() && (look.toggled || look.lit);
    const bool customOff = look.ownOffColour && ! look.toggled;

    if (look.onDark)
    {
        // A dark surface has rings enough; it never draws the focus ring.
        paintDark (g, f, look);
        return;
    }

    // Precedence: own colours, disabled-on, toggled amber, pressed free-standing, joined flat,
    // raised. A pressed joined segment therefore stays flat; its press shows only in the text
    // box's one-pixel shift.
    if (customOn || customOff)
        paintCustom (g, f, background, customOn, look);
    else if (look.toggled && ! look.enabled)
        paintDisabledOn (g, f, look);
    else if (look.toggled)
        paintGradient (g, f, look.highlighted ? toggledTopHighlighted : toggledTop, toggledBottom, look);
    else if (look.down && ! isConnected (look))
        paintGradient (g, f, theme::pressedButtonTop, theme::buttonBottom, look);
    else if (isConnected (look))
        paintFlat (g, f, look);
    else
        paintRaised (g, f, look);

    // The ring uses h1 rather than hb, so on a free-standing button it also encloses the lip.
    if (look.focused)
        stroke (g, f.rr (0.5f, 0.5f, f.w1, f.h1), theme::orangeAccent, 1.2f);
}

juce::Colour textButtonTextColour (const TextButtonLook& look)
{
    const bool litOrToggled = look.toggled || look.lit;
    juce::Colour c;

    // Explicit text colours come first, each for its own toggle state. Next, an own on colour
    // picks dark or light text by brightness above 0.55: a white on colour gives thumbBottom, pure
    // red (about 0.49) gives cream.
    if (look.toggled && look.ownTextOnColour)
        c = *look.ownTextOnColour;
    else if (! look.toggled && look.ownTextOffColour)
        c = *look.ownTextOffColour;
    else if (litOrToggled && look.ownOnColour)
        c = brightnessOf (*look.ownOnColour) > 0.55f ? theme::thumbBottom : theme::cream;
    else if (look.onDark)
        c = theme::cream;
    else if (look.toggled)
        c = textOnAmber;
    else
        c = theme::cream;

    // Disabled toggled text on a light surface turns dim instead of fading, and the alpha below
    // keeps it at full strength.
    if (look.toggled && ! look.enabled && ! look.onDark)
        c = theme::dimText;

    // A disabled button that is on keeps its text readable on the light
    // surface; any other disabled text fades to half.
    const auto alpha = look.enabled || (look.toggled && ! look.onDark) ? 1.0f : 0.5f;
    return c.withMultipliedAlpha (alpha);
}

juce::Rectangle<int> textButtonTextBox (int width, int height, const TextButtonLook& look)
{
    // A compact button insets by a twelfth of its height, at least 1; others by half the height,
    // at most 8. At height 24 that is 2 against 8, so an 80 by 24 free-standing button at rest
    // gets the box {8, 1, 64, 21}.
    const auto inset =
        look.compact ? juce::jmax (1, juce::roundToInt ((float) height / 12.0f)) : juce::jmin (height / 2, 8);
    auto h = juce::jmax (height - 2, 0);
    if (! isConnected (look) && ! look.onDark)
        h = juce::jmax (h - 1, 0); // the lip under a raised button

    // Pressing moves the text down one pixel to follow the pressed body.
    return { inset, 1 + (look.down ? 1 : 0), juce::jmax (width - 2 * inset, 0), h };
}

int chevronDirection (const juce::String& text)
{
    if (text == "<")
        return -1;
    if (text == ">")
        return 1;
    return 0;
}

void paintButtonChevron (juce::Graphics& g, float width, float height, int direction, bool down)
{
    if (! paintGuards::isPaintableSize (width, height) || direction == 0)
        return;

    // m is 16% of the shorter side. The apex sits half of m toward the pointing direction, and the
    // two arm ends half of m the other way, m above and below. At 24 by 24, m is 3.84 and the
    // stroke 1.4, since 0.32 of m falls below that minimum.
    const auto m = juce::jmin (height, width) * 0.16f;
    const auto cx = width * 0.5f, cy = height * 0.5f + (down ? 1.0f : 0.0f);
    const auto d = (float) direction;

    juce::Path p;
    p.startNewSubPath (cx - m * d * 0.5f, cy - m);
    p.lineTo (cx + m * d * 0.5f, cy);
    p.lineTo (cx - m * d * 0.5f, cy + m);
    g.strokePath (p, juce::PathStrokeType (juce::jmax (m * 0.32f, 1.4f), juce::PathStrokeType::curved,
                                           juce::PathStrokeType::rounded));
}

ToggleSwitchLook readToggleSwitchLook (const juce::ToggleButton& button, bool highlighted)
{
    ToggleSwitchLook look;
    look.toggled = button.getToggleState();
    look.highlighted = highlighted;
    look.enabled = button.isEnabled();
    look.focused = juce::Component::getCurrentlyFocusedComponent() == &button;
    // An empty text centres the track; any text moves it to the left edge.
    look.hasText = button.getButtonText().isNotEmpty();
    look.ownTickColour = ownColour (button, juce::ToggleButton::tickColourId);
    return look;
}

juce::Rectangle<float> toggleSwitchTrack (float width, float height, bool hasText)
{
    if (! paintGuards::isPaintableSize (width, height))
        return {};

    // Track height is 0.62 of the button height kept between 8 and 14, and its width 1.8 times
    // that but no wider than the button less two. Height 22 gives 13.64 by about 24.55; height 30
    // gives 14 by 25.2. A button two pixels wide or less gets an empty track.
    const auto th = juce::jmax (juce::jmin (0.62f * height, 14.0f), 8.0f);
    const auto tw = juce::jmin (width - 2.0f, 1.8f * th);
    if (tw <= 0.0f)
        return {};

    const auto x = hasText ? 2.0f : width * 0.5f - tw * 0.5f;
    return { x, height * 0.5f - th * 0.5f, tw, th };
}

void paintToggleSwitch (juce::Graphics& g, float width, float height, const ToggleSwitchLook& look)
{
    const auto track = toggleSwitchTrack (width, height, look.hasText);
    if (track.isEmpty())
        return;

    const auto e = look.enabled ? 1.0f : 0.45f;
    const auto x = track.getX(), y = track.getY(), tw = track.getWidth(), th = track.getHeight();
    // A radius of half the track height makes the track a pill. The thumb, three pixels smaller
    // than the track height, is centred q from the end matching the state, leaving 1.5 pixels all
    // round.
    const auto q = th * 0.5f;
    const auto on = look.ownTickColour.value_or (theme::orangeAccent);

    g.setColour ((look.toggled ? on : theme::controlTop).withMultipliedAlpha (e));
    g.fillRoundedRectangle (track, q);

    const auto rim =
        look.toggled ? on.darker (0.35f) : (look.highlighted ? theme::mutedOutline : theme::toggleTrackRim);
    g.setColour (rim.withMultipliedAlpha (e));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (tw - 1.0f, 0.0f), juce::jmax (th - 1.0f, 0.0f), q, 1.0f);

    const auto k = th - 3.0f;
    const juce::Point<float> centre { look.toggled ? x + tw - q : x + q, y + q };
    const auto thumb = juce::Rectangle<float> (k, k).withCentre (centre);
    // A dark copy 0.8 pixels lower serves as the thumb's shadow.
    g.setColour (juce::Colours::black.withAlpha (0.8f * e));
    g.fillEllipse (thumb.translated (0.0f, 0.8f));
    g.setGradientFill (juce::ColourGradient::vertical (theme::thumbTop.withMultipliedAlpha (e), thumb.getY(),
                                                       theme::thumbBottom.withMultipliedAlpha (e), thumb.getBottom()));
    g.fillEllipse (thumb);

    if (look.focused)
    {
        g.setColour (theme::orangeAccent);
        g.drawRoundedRectangle (x - 2.0f, y - 2.0f, juce::jmax (tw + 4.0f, 0.0f), juce::jmax (th + 4.0f, 0.0f),
                                q + 2.0f, 1.0f);
    }
}

juce::Font toggleSwitchFont (float height)
{
    // The size follows 0.62 of the height, capped by 12.5 scaled up once the height passes 22,
    // then kept between 9 and 30: height 22 gives 12.5, 44 gives 25, 10 gives 9.
    const auto h = juce::jlimit (9.0f, 30.0f, juce::jmin (0.62f * height, 12.5f * juce::jmax (1.0f, height / 22.0f)));
    return theme::makeFont (theme::regularTypeface(), h, juce::Font::plain);
}
} // namespace qv
