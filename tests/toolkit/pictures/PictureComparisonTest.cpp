/*
 * Checks that picturecheck::compare forgives rasteriser-like changes to a painted knob-and-label
 * scene but not a moved, turned, recoloured, holed or resized element, and that differenceImage
 * marks exactly the differing pixels in red. paint turns a Scene into a picture, and the default
 * Scene is the reference. The helpers derive changed copies of that reference. Each case is
 * compared with the same reference under the default Tolerance.
 */
#include "tests/toolkit/pictures/PictureComparison.h"

#include "toolkit/knob/KnobPainter.h"
#include "toolkit/theme/Theme.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// The sheet's comparison forgives what another machine's rasteriser does to
// a picture and nothing a painting fault does: a scene of a knob and a label
// against changed copies of itself.
namespace
{
// The defaults paint the reference; each case changes one field or edits a copy of the picture.
struct Scene
{
    float knobX = 40.0f, knobY = 30.0f;
    float position = 0.62f;
    std::optional<juce::Colour> arc;
    float textX = 180.0f;
    int width = 320, height = 240;
};

juce::Image paint (const Scene& scene)
{
    // The image starts cleared and is then filled with panelTop, the same colour withHole paints,
    // so a hole differs only where something was drawn.
    juce::Image image (juce::Image::ARGB, scene.width, scene.height, true);
    juce::Graphics g (image);
    g.fillAll (qv::theme::panelTop);

    qv::KnobState st;
    st.position = scene.position;
    st.startAngle = -2.4f;
    st.endAngle = 2.4f;
    st.arcColour = scene.arc;
    qv::drawKnob (g, { scene.knobX, scene.knobY, 120.0f, 120.0f }, st, qv::KnobRole::large);

    g.setColour (qv::theme::labelText);
    g.setFont (qv::theme::makeFont (qv::theme::regularTypeface(), 13.0f, juce::Font::plain));
    g.drawText ("Feedback", juce::Rectangle<float> (scene.textX, 80.0f, 100.0f, 20.0f), juce::Justification::left);
    return image;
}

// Every pixel's channels moved by `by` levels, up and down in turn, as
// another rasteriser's rounding might.
juce::Image withNoise (juce::Image image, int by)
{
    // juce::Image copies share their pixels, so without createCopy the noise would also be written
    // into the caller's reference.
    image = image.createCopy();
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // A checkerboard of signs: with by = 6, a channel of 200 becomes 206 where x + y is
            // even and 194 where it is odd.
            const auto shift = ((x + y) % 2 == 0 ? by : -by);
            // Clamped to 0..255, so a channel already at 0 or 255 moves less or not at all; alpha
            // is kept as it was.
            const auto channel = [shift] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, v + shift); };
            image.setPixelAt (
                x, y, juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha()));
        }
    return image;
}

// One far-off pixel in each of `count` blocks, spread over the picture.
juce::Image withStrayPixels (juce::Image image, int count)
{
    image = image.createCopy();
    for (int i = 0; i < count; ++i)
        image.setPixelAt ((i * 37) % image.getWidth(), (i * 53) % image.getHeight(), juce::Colours::white);
    return image;
}

juce::Image withHole (juce::Image image, juce::Rectangle<int> hole)
{
    image = image.createCopy();
    // Repaints the rectangle in the background colour, erasing whatever the knob drew there.
    image.clear (hole, qv::theme::panelTop);
    return image;
}

// A 4 x 4 pixel square at the tip of the scene's pointer (30 knob units from
// the knob's centre, a unit being 2 pixels here).
juce::Rectangle<int> pointerTip()
{
    const Scene s;
    const auto centre = juce::Point<float> (s.knobX + 60.0f, s.knobY + 60.0f);
    // Centre (100, 90), radius 32 pixels, angle -2.4 + 4.8 x 0.62 = 0.576 rad, measured clockwise
    // from 12 o'clock, puts the tip near (117, 63).
    const auto tip = centre.getPointOnCircumference (2.0f * 16.0f, -2.4f + 4.8f * s.position);
    return juce::Rectangle<int> (4, 4).withCentre (tip.roundToInt());
}

TEST (PictureComparison, ForgivesRasteriserNoiseButNotAMovedMissingOrRecolouredElement)
{
    // Channel 6, fraction 0.0005, 16-pixel blocks, 8 differing pixels per block.
    const picturecheck::Tolerance tolerance;
    const auto reference = paint ({});

    const auto moved = [] (float dx, float dy)
    {
        Scene s;
        s.knobX += dx;
        s.knobY += dy;
        return paint (s);
    };
    const auto turned = []
    {
        Scene s;
        // 0.02 of the range turns the pointer by 4.8 x 0.02 = 0.096 rad, about 3 pixels at the
        // 32-pixel radius.
        s.position = 0.64f;
        return paint (s);
    };
    const auto recoloured = []
    {
        Scene s;
        s.arc = qv::theme::orangeAccent;
        return paint (s);
    };
    const auto textMoved = []
    {
        Scene s;
        s.textX += 1.0f;
        return paint (s);
    };
    const auto grown = []
    {
        Scene s;
        // A different size alone must fail, through sameSize.
        s.height += 1;
        return paint (s);
    };

    // make is a std::function so that captureless lambdas and ones that capture the reference can
    // share the table.
    const struct
    {
        const char* what;
        std::function<juce::Image()> make;
        bool matches;
    } cases[] = {
        { "the same picture", [&] { return reference; }, true },
        { "every channel off by the tolerance", [&] { return withNoise (reference, tolerance.channel); }, true },
        { "a few stray pixels, one per block", [&] { return withStrayPixels (reference, 30); }, true },
        { "every channel off by more than the tolerance", [&] { return withNoise (reference, tolerance.channel + 2); },
          false },
        { "stray pixels beyond the fraction", [&] { return withStrayPixels (reference, 60); }, false },
        { "the knob one pixel to the right", [&] { return moved (1.0f, 0.0f); }, false },
        { "the knob half a pixel down", [&] { return moved (0.0f, 0.5f); }, false },
        { "the knob at another value", turned, false },
        { "the value arc in another colour", recoloured, false },
        { "the label one pixel to the right", textMoved, false },
        { "the knob's pointer tip missing", [&] { return withHole (reference, pointerTip()); }, false },
        { "a row taller", grown, false },
    };

    for (const auto& c : cases)
    {
        // Each case is painted fresh and compared with the one reference; the message gives the
        // counts behind a wrong verdict.
        const auto result = picturecheck::compare (c.make(), reference, tolerance);
        EXPECT_EQ (result.matches(), c.matches)
            << c.what << ": " << result.differing << " pixels differ (" << result.allowed << " allowed), "
            << result.hotspots.size() << " blocks over the limit";
    }
}

TEST (PictureComparison, TheDifferenceImageShowsChangedPixelsInRed)
{
    const auto reference = paint ({});
    const auto changed = withHole (reference, pointerTip());
    // A default-constructed Tolerance, so the red pixels are those beyond 6 levels.
    const auto difference = picturecheck::differenceImage (changed, reference, {});

    ASSERT_EQ (difference.getBounds(), reference.getBounds());
    int red = 0;
    for (int y = 0; y < difference.getHeight(); ++y)
        for (int x = 0; x < difference.getWidth(); ++x)
            red += difference.getPixelAt (x, y) == juce::Colours::red ? 1 : 0;

    const auto result = picturecheck::compare (changed, reference, {});
    // Outside the hole both pictures are identical, so every red pixel is a differing pixel, and
    // the count shows that no other pixel is painted pure red.
    EXPECT_EQ (red, result.differing);
    EXPECT_GT (red, 0);
    // Hole pixels that were already panelTop do not differ, so the differing box can be smaller
    // than the square but never outside it.
    EXPECT_TRUE (pointerTip().contains (result.differingBounds)) << result.differingBounds.toString();
}
} // namespace
