/*
 * Tests how the look-and-feel paints text button backgrounds and text, chevron buttons and toggle
 * switches. Table-driven tests put a button in a fresh LafRig, with the fourth rig.add argument
 * selecting a dark surface. They set state such as toggle, enabled, the "lit" property, own
 * colours or connected edges, then paint and compare a chosen pixel with a colour computed from
 * theme values, within a tolerance. Other tests call the painter functions and geometry helpers
 * directly with look structs, checking rectangles, sizes and directions. Expected colours are
 * built by compositing with gradientAt, covered and overlaidWith, so they follow theme changes.
 */
#include "tests/toolkit/lookandfeel/LafRig.h"
#include "toolkit/lookandfeel/ButtonPainter.h"
#include "toolkit/theme/Theme.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace
{
using lafprobe::covered;
using lafprobe::gradientAt;
using lafprobe::panel;
using lafprobe::pixelNear;
namespace theme = qv::theme;

// The shadow colour used in the expected drop-shadow blends below.
const juce::Colour black = juce::Colours::black;

// What JUCE's text button does: the on colour when toggled, else the button colour.
juce::Image paintBackground (LafRig& rig, juce::TextButton& button, bool highlighted, bool down)
{
    const auto colour = button.findColour (button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                                   : juce::TextButton::buttonColourId);
    // The image is the button's own size, so pixel coordinates in the tests are button
    // coordinates.
    return lafprobe::paint (button.getWidth(), button.getHeight(),
                            [&] (juce::Graphics& g)
                            { rig.lf.drawButtonBackground (g, button, colour, highlighted, down); });
}

// The body gradient of an 80 x 24 free-standing button, whose body is 22
// pixels tall, at its centre row.
juce::Colour bodyMiddle (juce::Colour top, juce::Colour bottom) { return gradientAt (top, 0.5f, bottom, 22.5f, 11); }

// Two-step drop shadow under a raised button, where it covers the centre.
juce::Colour raisedShadow (float e)
{
    // e scales both steps. The disabled case passes 0.45, giving black at 0.099 and then 0.171
    // over the panel.
    return panel.overlaidWith (black.withAlpha (0.22f * e)).overlaidWith (black.withAlpha (0.38f * e));
}

TEST (ButtonBackground, EachStateHasItsLook)
{
    // Arbitrary own colours, distinct from the theme, so the expected result can only come from
    // the button's colour ids.
    const juce::Colour own { 0xff3f6b80 };
    const juce::Colour ownOn { 0xff5da35b };
    const auto connectedLeft = juce::Button::ConnectedOnLeft;

    // onDark goes to rig.add; highlighted and down go to drawButtonBackground; centre is the
    // expected colour at pixel (40, 11).
    const struct
    {
        const char* name;
        std::function<void (juce::TextButton&)> setUp;
        bool onDark, highlighted, down;
        juce::Colour centre;
    } cases[] = {
        { "raised", nullptr, false, false, false, bodyMiddle (theme::controlTop, theme::buttonBottom) },
        { "raised under the mouse", nullptr, false, true, false,
          bodyMiddle (theme::controlTop.brighter (0.03f), theme::buttonBottom.brighter (0.03f)) },
        { "raised and lit", [] (juce::TextButton& b) { b.getProperties().set ("lit", true); }, false, false, false,
          bodyMiddle (theme::controlTop.interpolatedWith (theme::amberHighlight, 0.3f),
                      theme::buttonBottom.interpolatedWith (theme::orangeAccent, 0.3f)) },
        { "raised and disabled", [] (juce::TextButton& b) { b.setEnabled (false); }, false, false, false,
          raisedShadow (0.45f).overlaidWith (
              bodyMiddle (theme::controlTop, theme::buttonBottom).withMultipliedAlpha (0.45f)) },
        { "pressed", nullptr, false, false, true, bodyMiddle (theme::pressedButtonTop, theme::buttonBottom) },
        { "toggled", [] (juce::TextButton& b) { b.setToggleState (true, juce::dontSendNotification); }, false, false,
          false, bodyMiddle (juce::Colour (0xffe5b484), juce::Colour (0xff96552d)) },
        { "toggled under the mouse", [] (juce::TextButton& b) { b.setToggleState (true, juce::dontSendNotification); },
          false, true, false, bodyMiddle (juce::Colour (0xffefc497), juce::Colour (0xff96552d)) },
        { "toggled and disabled",
          [] (juce::TextButton& b)
          {
              b.setToggleState (true, juce::dontSendNotification);
              b.setEnabled (false);
          },
          false, false, false, theme::controlBase.interpolatedWith (theme::orangeAccent, 0.1f) },
        { "connected", [=] (juce::TextButton& b) { b.setConnectedEdges (connectedLeft); }, false, false, false,
          theme::controlBase },
        { "connected and pressed stays flat", [=] (juce::TextButton& b) { b.setConnectedEdges (connectedLeft); }, false,
          false, true, theme::controlBase },
        { "connected under the mouse", [=] (juce::TextButton& b) { b.setConnectedEdges (connectedLeft); }, false, true,
          false, theme::controlBase.brighter (0.04f) },
        { "connected and lit",
          [=] (juce::TextButton& b)
          {
              b.setConnectedEdges (connectedLeft);
              b.getProperties().set ("lit", true);
          },
          false, false, false, theme::controlBase.interpolatedWith (theme::orangeAccent, 0.25f) },
        { "dark", nullptr, true, false, false, theme::controlShade },
        { "dark under the mouse", nullptr, true, true, false, theme::controlShade.brighter (0.12f) },
        { "dark and pressed", nullptr, true, true, true, theme::controlShade.darker (0.15f) },
        { "dark and toggled", [] (juce::TextButton& b) { b.setToggleState (true, juce::dontSendNotification); }, true,
          false, false, theme::orangeAccent },
        { "dark and disabled", [] (juce::TextButton& b) { b.setEnabled (false); }, true, false, false,
          covered (panel, theme::controlShade, 0.45f) },
        { "own colour", [=] (juce::TextButton& b) { b.setColour (juce::TextButton::buttonColourId, own); }, false,
          false, false, own },
        { "own colour, lit",
          [=] (juce::TextButton& b)
          {
              b.setColour (juce::TextButton::buttonColourId, own);
              b.getProperties().set ("lit", true);
          },
          false, false, false, own.interpolatedWith (theme::orangeAccent, 0.25f) },
        { "own colour, pressed", [=] (juce::TextButton& b) { b.setColour (juce::TextButton::buttonColourId, own); },
          false, true, true, own.darker (0.12f) },
        { "own on colour, toggled",
          [=] (juce::TextButton& b)
          {
              b.setColour (juce::TextButton::buttonOnColourId, ownOn);
              b.setToggleState (true, juce::dontSendNotification);
          },
          false, false, false, ownOn },
        { "own on colour, lit",
          [=] (juce::TextButton& b)
          {
              b.setColour (juce::TextButton::buttonOnColourId, ownOn);
              b.getProperties().set ("lit", true);
          },
          false, false, false, panel.overlaidWith (ownOn.withAlpha ((juce::uint8) 0x73)) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LafRig rig;
        juce::TextButton button ("Lock");
        rig.add (button, 80, 24, c.onDark);
        // setUp runs after rig.add, so each state is applied to a button that already has its size
        // and surface.
        if (c.setUp)
            c.setUp (button);

        const auto image = paintBackground (rig, button, c.highlighted, c.down);
        // (40, 11) is the horizontal centre and the middle row of the 22 pixel body.
        EXPECT_TRUE (pixelNear (image, 40, 11, c.centre, 3));
    }
}

TEST (ButtonBackground, FreeStandingButtonIsAPillWithALip)
{
    LafRig rig;
    juce::TextButton button ("Lock");
    rig.add (button, 80, 24);
    const auto image = paintBackground (rig, button, false, false);

    // Rounded with radius 12: its corners show the panel.
    EXPECT_TRUE (pixelNear (image, 0, 0, panel, 0));
    // (3, 3) still lies outside a radius-12 corner; the tolerance of 2 allows for antialiasing.
    EXPECT_TRUE (pixelNear (image, 3, 3, panel, 2));
    EXPECT_TRUE (pixelNear (image, 79, 0, panel, 0));
    // Below the body, the bottom row shows both steps of the drop shadow:
    // the lower one in full, the upper one over 0.4 of the row.
    const auto lip = covered (panel.overlaidWith (black.withAlpha (0.22f)), black.withAlpha (0.38f), 0.4f);
    EXPECT_TRUE (pixelNear (image, 40, 23, lip, 3));
    // The sheen on the upper half: white at 0.1 fading out by row 10.
    const auto sheen = juce::Colours::white.withAlpha (0.1f).interpolatedWith (juce::Colours::white.withAlpha (0.0f),
                                                                               (4.5f - 0.5f) / (10.4f - 0.5f));
    // At row 4, whose centre is 4.5, the sheen is (4.5 - 0.5) / (10.4 - 0.5) ≈ 0.40 of the way to
    // transparent, about white at 0.06, over the body gradient at that row.
    EXPECT_TRUE (pixelNear (
        image, 40, 4, gradientAt (theme::controlTop, 0.5f, theme::buttonBottom, 22.5f, 4).overlaidWith (sheen), 3));
}

TEST (ButtonBackground, ConnectedEdgesAreSquareAndTheBodyFillsTheHeight)
{
    LafRig rig;
    juce::TextButton button ("1/8");
    rig.add (button, 80, 24);
    // Connected edges are set after rig.add, and before painting.
    button.setConnectedEdges (juce::Button::ConnectedOnLeft);
    const auto image = paintBackground (rig, button, false, false);

    // Square on the left: the frame runs through the corner pixel and down
    // the side.
    EXPECT_TRUE (pixelNear (image, 0, 0, theme::outline, 1));
    EXPECT_TRUE (pixelNear (image, 0, 12, theme::outline, 1));
    // Rounded with radius 6 (0.3 x 24 capped at 6) on the right: (76, 3)
    // lies inside that corner, under the shadow of the top edge, but would
    // lie outside a corner of radius 12.
    const auto topShadow = [] (int row)
    {
        return juce::Colours::black.withAlpha (0.34f).interpolatedWith (juce::Colours::black.withAlpha (0.0f),
                                                                        ((float) row + 0.5f) / 5.0f);
    };
    // The top-right corner pixel lies outside even the radius-6 corner.
    EXPECT_TRUE (pixelNear (image, 79, 0, panel, 0));
    EXPECT_TRUE (pixelNear (image, 76, 3, theme::controlBase.overlaidWith (topShadow (3)), 2));
    // No lip: the frame's bottom line lies on the last row.
    EXPECT_TRUE (pixelNear (image, 40, 23, theme::outline, 1));
    // The shadow under the top edge: black at 0.34 fading out 5 pixels down,
    // inside the frame.
    EXPECT_TRUE (pixelNear (image, 40, 1, theme::controlBase.overlaidWith (topShadow (1)), 3));
    // Row 8 is past the 5 pixel shadow, so only the flat base shows.
    EXPECT_TRUE (pixelNear (image, 40, 8, theme::controlBase, 1));
}

TEST (ButtonBackground, FocusRingOnlyOnLightSurfaces)
{
    qv::TextButtonLook look;
    look.focused = true;
    const auto ring = lafprobe::paint (
        80, 24, [&] (juce::Graphics& g) { qv::paintTextButtonBackground (g, 80, 24, theme::controlShade, look); });
    const auto withoutRing = lafprobe::paint (80, 24,
                                              [&] (juce::Graphics& g)
                                              {
                                                  auto plain = look;
                                                  plain.focused = false;
                                                  qv::paintTextButtonBackground (g, 80, 24, theme::controlShade, plain);
                                              });
    // A 1.2 wide ring along the top edge of the whole button.
    EXPECT_GT (painttest::blendOf (ring.getPixelAt (40, 0), withoutRing.getPixelAt (40, 0), theme::orangeAccent).amount,
               0.5f);

    // focused is still true here; only the surface changes.
    look.onDark = true;
    const auto dark = lafprobe::paint (
        80, 24, [&] (juce::Graphics& g) { qv::paintTextButtonBackground (g, 80, 24, theme::controlShade, look); });
    look.focused = false;
    const auto darkPlain = lafprobe::paint (
        80, 24, [&] (juce::Graphics& g) { qv::paintTextButtonBackground (g, 80, 24, theme::controlShade, look); });
    // On a dark surface the focused and unfocused paintings must match exactly.
    EXPECT_TRUE (lafprobe::sameImages (dark, darkPlain));
}

TEST (ButtonText, ColourFollowsStateSurfaceAndOwnColours)
{
    const auto dim = theme::dimText;
    const struct
    {
        // Each case fixes the state, the surface and the exact colour that textButtonTextColour
        // must return.
        const char* name;
        std::function<void (juce::TextButton&)> setUp;
        bool onDark;
        juce::Colour expected;
    } cases[] = {
        { "at rest", nullptr, false, theme::cream },
        { "toggled: dark text on amber",
          [] (juce::TextButton& b) { b.setToggleState (true, juce::dontSendNotification); }, false,
          juce::Colour (0xff1c130c) },
        { "toggled on dark", [] (juce::TextButton& b) { b.setToggleState (true, juce::dontSendNotification); }, true,
          theme::cream },
        { "toggled and disabled keeps full alpha",
          [] (juce::TextButton& b)
          {
              b.setToggleState (true, juce::dontSendNotification);
              b.setEnabled (false);
          },
          false, dim },
        { "toggled and disabled on dark fades",
          [] (juce::TextButton& b)
          {
              b.setToggleState (true, juce::dontSendNotification);
              b.setEnabled (false);
          },
          true, theme::cream.withMultipliedAlpha (0.5f) },
        { "disabled fades", [] (juce::TextButton& b) { b.setEnabled (false); }, false,
          theme::cream.withMultipliedAlpha (0.5f) },
        { "own white on colour",
          [] (juce::TextButton& b)
          {
              b.setColour (juce::TextButton::buttonOnColourId, juce::Colours::white);
              b.setToggleState (true, juce::dontSendNotification);
          },
          false, theme::thumbBottom },
        { "own black on colour",
          [] (juce::TextButton& b)
          {
              b.setColour (juce::TextButton::buttonOnColourId, juce::Colours::black);
              b.setToggleState (true, juce::dontSendNotification);
          },
          false, theme::cream },
        { "own bright on colour while lit",
          [] (juce::TextButton& b)
          {
              b.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffeeeeaa));
              b.getProperties().set ("lit", true);
          },
          false, theme::thumbBottom },
        { "own bright on colour, neither lit nor toggled",
          [] (juce::TextButton& b) { b.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffeeeeaa)); },
          false, theme::cream },
        { "own text-on colour when toggled",
          [] (juce::TextButton& b)
          {
              b.setColour (juce::TextButton::textColourOnId, juce::Colours::red);
              b.setColour (juce::TextButton::buttonOnColourId, juce::Colours::white);
              b.setToggleState (true, juce::dontSendNotification);
          },
          false, juce::Colours::red },
        { "own text-off colour when not toggled",
          [] (juce::TextButton& b) { b.setColour (juce::TextButton::textColourOffId, juce::Colours::blue); }, false,
          juce::Colours::blue },
        { "own text-off colour unused when toggled",
          [] (juce::TextButton& b)
          {
              b.setColour (juce::TextButton::textColourOffId, juce::Colours::blue);
              b.setToggleState (true, juce::dontSendNotification);
          },
          false, juce::Colour (0xff1c130c) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LafRig rig;
        juce::TextButton button ("MMMM");
        rig.add (button, 80, 24, c.onDark);
        if (c.setUp)
            c.setUp (button);

        // The colour is read with highlighted and down both false, matching the drawButtonText
        // call below.
        EXPECT_EQ (qv::textButtonTextColour (qv::readTextButtonLook (button, false, false)), c.expected);

        // The text is painted in it: its strongest pixels are that colour.
        const auto image =
            lafprobe::paint (80, 24, [&] (juce::Graphics& g) { rig.lf.drawButtonText (g, button, false, false); });
        const auto ink = painttest::inkIn (image, image.getBounds(), panel, panel.overlaidWith (c.expected));
        // The strongest ink pixel must reach at least 0.85 of the way from the panel to the
        // expected colour, so text in another colour fails.
        EXPECT_GT (ink.strongest, 0.85f);
    }
}

TEST (ButtonText, TextBoxInsetsAndSqueezing)
{
    const struct
    {
        const char* name;
        int width, height;
        bool compact, down, onDark;
        int connectedEdges;
        juce::Rectangle<int> expected;
    } cases[] = {
        { "raised", 80, 24, false, false, false, 0, { 8, 1, 64, 21 } },
        { "raised and pressed", 80, 24, false, true, false, 0, { 8, 2, 64, 21 } },
        { "on dark: no lip", 80, 24, false, false, true, 0, { 8, 1, 64, 22 } },
        { "connected: no lip", 80, 24, false, false, false, juce::Button::ConnectedOnRight, { 8, 1, 64, 22 } },
        { "12 high", 40, 12, false, false, false, 0, { 6, 1, 28, 9 } },
        { "compact 12 high", 40, 12, true, false, false, 0, { 1, 1, 38, 9 } },
        { "compact 30 high: 2.5 rounds to even", 60, 30, true, false, false, 0, { 2, 1, 56, 27 } },
        { "narrower than its insets", 10, 24, false, false, false, 0, { 8, 1, 0, 21 } },
        { "flat", 80, 1, false, false, false, 0, { 0, 1, 80, 0 } },
    };

    for (const auto& c : cases)
    {
        LafRig rig;
        juce::TextButton button ("Text");
        rig.add (button, c.width, c.height, c.onDark);
        // Set on every case, false included, so the compact flag is read explicitly.
        button.getProperties().set ("qvCompactChoice", c.compact);
        // 0 means no connected edges.
        button.setConnectedEdges (c.connectedEdges);
        EXPECT_EQ (qv::textButtonTextBox (c.width, c.height, qv::readTextButtonLook (button, false, c.down)),
                   c.expected)
            << c.name;
    }
}

TEST (ButtonText, AllCapitalsAreTitleCased)
{
    LafRig rig;
    juce::TextButton shouted ("LOCK"), cased ("Lock");
    rig.add (shouted, 80, 24);
    rig.add (cased, 80, 24);
    const auto paintText = [&] (juce::TextButton& b)
    { return lafprobe::paint (80, 24, [&] (juce::Graphics& g) { rig.lf.drawButtonText (g, b, false, false); }); };

    // Painting "LOCK" must give exactly the pixels of "Lock".
    EXPECT_TRUE (lafprobe::sameImages (paintText (shouted), paintText (cased)));
}

TEST (ButtonText, LoneAngleBracketsAreChevrons)
{
    EXPECT_EQ (qv::chevronDirection ("<"), -1);
    EXPECT_EQ (qv::chevronDirection (">"), 1);
    // Only a single "<" or ">" counts; doubled brackets, a trailing space and the empty string
    // give 0.
    EXPECT_EQ (qv::chevronDirection ("<<"), 0);
    EXPECT_EQ (qv::chevronDirection ("< "), 0);
    EXPECT_EQ (qv::chevronDirection (""), 0);

    // In a 24 x 24 button the chevron's point lies 1.92 pixels to the side
    // of the centre and its ends 1.92 pixels to the other side.
    for (const auto direction : { -1, 1 })
    {
        LafRig rig;
        juce::TextButton button (direction < 0 ? "<" : ">");
        rig.add (button, 24, 24);
        const auto image =
            lafprobe::paint (24, 24, [&] (juce::Graphics& g) { rig.lf.drawButtonText (g, button, false, false); });
        const auto ink = panel.overlaidWith (theme::cream);
        // With the centre at 12, the point lies near 10.08 or 13.92, which the 2 x 2 blocks at x 9
        // or 13 cover. Row 11 holds the point, and row 7 the chevron's ends on the opposite side.
        const auto pointSide = juce::Rectangle<int> (direction < 0 ? 9 : 13, 11, 2, 2);
        const auto openSide = juce::Rectangle<int> (direction < 0 ? 13 : 9, 11, 2, 2);
        const auto endsSide = juce::Rectangle<int> (direction < 0 ? 13 : 9, 7, 2, 2);
        EXPECT_GT (painttest::inkIn (image, pointSide, panel, ink).strongest, 0.6f) << direction;
        // The middle row on the opening side must be almost bare, which tells a chevron from a
        // filled triangle.
        EXPECT_LT (painttest::inkIn (image, openSide, panel, ink).strongest, 0.1f) << direction;
        EXPECT_GT (painttest::inkIn (image, endsSide, panel, ink).strongest, 0.3f) << direction;
    }
}

// An on toggle 100 x 22 with a text: the track is 13.64 tall and 24.55 wide
// at x 2, its thumb 10.64 across at the right end.
TEST (ToggleSwitch, TrackThumbAndTextFollowTheState)
{
    const juce::Colour ownTick { 0xff5da35b };
    const auto thumbMiddle = [] (int row)
    { return gradientAt (theme::thumbTop, 11.0f - 5.32f, theme::thumbBottom, 11.0f + 5.32f, row); };

    const struct
    {
        const char* name;
        bool toggled, enabled, highlighted;
        std::optional<juce::Colour> tick;
        // atLeft is sampled at (8, 11), atRight at (20, 11) and rim at (2, 11), the track's left
        // edge.
        juce::Colour atLeft, atRight, rim;
    } cases[] = {
        { "off", false, true, false, {}, thumbMiddle (11), theme::controlTop, theme::toggleTrackRim },
        { "off under the mouse", false, true, true, {}, thumbMiddle (11), theme::controlTop, theme::mutedOutline },
        { "on", true, true, false, {}, theme::orangeAccent, thumbMiddle (11), theme::orangeAccent.darker (0.35f) },
        { "on in its own colour", true, true, false, ownTick, ownTick, thumbMiddle (11), ownTick.darker (0.35f) },
        // The translucent thumb shows its shadow through; only the track is checked.
        { "off and disabled",
          false,
          false,
          false,
          {},
          panel,
          covered (panel, theme::controlTop, 0.45f),
          covered (covered (panel, theme::controlTop, 0.45f), theme::toggleTrackRim, 0.45f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LafRig rig;
        juce::ToggleButton button ("Sync");
        rig.add (button, 100, 22);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        button.setEnabled (c.enabled);
        // An optional tick colour replaces the orange accent in the on track and its darkened rim.
        if (c.tick)
            button.setColour (juce::ToggleButton::tickColourId, *c.tick);

        const auto image = lafprobe::paint (
            100, 22, [&] (juce::Graphics& g) { rig.lf.drawToggleButton (g, button, c.highlighted, false); });

        if (c.enabled)
        {
            EXPECT_TRUE (pixelNear (image, 8, 11, c.atLeft, 3));
        }
        EXPECT_TRUE (pixelNear (image, 20, 11, c.atRight, 3));
        // The rim pixel gets a looser tolerance of 6, since it sits on the track's antialiased
        // edge.
        EXPECT_TRUE (pixelNear (image, 2, 11, c.rim, 6));

        // The text starts 7 pixels right of the track, at 33.55.
        const auto text = panel.overlaidWith (
            button.findColour (juce::ToggleButton::textColourId).withMultipliedAlpha (c.enabled ? 1.0f : 0.45f));
        // The track ends at 2 + 24.55 = 26.55. Columns 28 to 32 must stay nearly bare, and the
        // text must show within columns 33 to 52.
        EXPECT_LT (painttest::inkIn (image, { 28, 0, 5, 22 }, panel, text).strongest, 0.2f);
        EXPECT_GT (painttest::inkIn (image, { 33, 0, 20, 22 }, panel, text).strongest, 0.85f);
    }
}

TEST (ToggleSwitch, WithoutTextTheTrackIsCentred)
{
    // With text, the track sits at x 2; without text, it is centred in the button.
    EXPECT_EQ (qv::toggleSwitchTrack (100, 22, true).getX(), 2.0f);
    const auto centred = qv::toggleSwitchTrack (40, 22, false);
    EXPECT_FLOAT_EQ (centred.getCentreX(), 20.0f);
    EXPECT_FLOAT_EQ (centred.getHeight(), 0.62f * 22.0f);
    // The width is 1.8 times the height: 1.8 x 13.64 = 24.552.
    EXPECT_FLOAT_EQ (centred.getWidth(), 1.8f * 0.62f * 22.0f);
    // Short buttons keep an 8 pixel track, tall ones stop at 14.
    EXPECT_FLOAT_EQ (qv::toggleSwitchTrack (100, 10, true).getHeight(), 8.0f);
    EXPECT_FLOAT_EQ (qv::toggleSwitchTrack (100, 60, true).getHeight(), 14.0f);
    // A narrow button narrows the track to leave a pixel each side.
    EXPECT_FLOAT_EQ (qv::toggleSwitchTrack (12, 22, false).getWidth(), 10.0f);

    LafRig rig;
    juce::ToggleButton button;
    rig.add (button, 40, 22);
    button.setToggleState (true, juce::dontSendNotification);
    const auto image =
        lafprobe::paint (40, 22, [&] (juce::Graphics& g) { rig.lf.drawToggleButton (g, button, false, false); });
    // The centred track spans about 7.72 to 32.28, so x 4 is bare panel. With the switch on and
    // the thumb at the right, x 11 shows the orange track.
    EXPECT_TRUE (pixelNear (image, 4, 11, panel, 0));
    EXPECT_TRUE (pixelNear (image, 11, 11, theme::orangeAccent, 3));
}

TEST (ToggleSwitch, FocusRingRoundTheTrack)
{
    qv::ToggleSwitchLook look;
    look.hasText = true;
    look.focused = true;
    const auto image = lafprobe::paint (100, 22, [&] (juce::Graphics& g) { qv::paintToggleSwitch (g, 100, 22, look); });
    // Two pixels outside the track's left end: a 1 pixel line centred on
    // x 0, half of it inside the button.
    const auto ring = painttest::blendOf (image.getPixelAt (0, 11), panel, theme::orangeAccent);
    EXPECT_GT (ring.amount, 0.35f);
    EXPECT_LT (ring.amount, 0.7f);
    EXPECT_LE (ring.offLine, 3);
}
} // namespace
