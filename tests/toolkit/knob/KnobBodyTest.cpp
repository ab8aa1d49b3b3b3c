/*
 * Tests the knob body cache, body rendering and art decoding. The cache clamps each requested side
 * to between 8 and 1024. It serves sides up to 96 from the small art and larger sides from the
 * large art. It renders a body when the needed art is missing, and empties itself wholly once it
 * holds 49 sizes. Art is shrunk by halving while it is at least twice the target, then rescaled
 * once. Rendered bodies are checked for geometry, shadow and lighting.
 */
#include "toolkit/knob/KnobBody.h"

#include "tests/toolkit/PaintTesting.h"

#include <limits>

namespace
{
// A solid colour means any pixel of a cached image shows which art it came from.
juce::Image filled (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

const juce::Colour smallArtColour { 0xffff0000 };
const juce::Colour largeArtColour { 0xff0000ff };

TEST (KnobBodyCache, SizesAreClampedSoTinyAndHugeBodiesShareAnEntry)
{
    // The shared cache clamps too: 5 is served by the entry for 8, and that image is 8 pixels
    // wide.
    EXPECT_EQ (&qv::knobBodyImage (5), &qv::knobBodyImage (8));
    EXPECT_EQ (qv::knobBodyImage (8).getWidth(), 8);

    qv::KnobBodyCache cache ({}, {});
    const struct
    {
        int requested, side;
    } cases[] = {
        { 5, 8 },
        { 0, 8 },
        { -7, 8 },
        { std::numeric_limits<int>::min(), 8 },
        { 1024, 1024 },
        { 2000, 1024 },
        { std::numeric_limits<int>::max(), 1024 },
    };
    for (const auto& c : cases)
    {
        const auto& image = cache.imageFor (c.requested);
        EXPECT_EQ (image.getWidth(), c.side) << c.requested;
        EXPECT_EQ (image.getHeight(), c.side) << c.requested;
    }
    // All seven requests clamp to 8 or 1024, so only two entries exist.
    EXPECT_EQ (cache.numSizes(), 2u);
}

TEST (KnobBodyCache, SmallArtServesUpTo96PixelsAndTheLargeArtTheRest)
{
    qv::KnobBodyCache cache (filled (256, 256, smallArtColour), filled (512, 512, largeArtColour));
    // 96 is the last side served by the small art and 97 is the first served by the large art. A
    // side of 300 is scaled down from the 512-pixel art.
    EXPECT_EQ (cache.imageFor (60).getPixelAt (30, 30), smallArtColour);
    EXPECT_EQ (cache.imageFor (96).getPixelAt (48, 48), smallArtColour);
    EXPECT_EQ (cache.imageFor (97).getPixelAt (48, 48), largeArtColour);
    EXPECT_EQ (cache.imageFor (300).getWidth(), 300);
}

TEST (KnobBodyCache, ArtThatDoesNotDecodeFallsBackToTheOtherOrToARenderedBody)
{
    // Without the small art the large one serves the small sizes too.
    qv::KnobBodyCache largeOnly ({}, filled (512, 512, largeArtColour));
    EXPECT_EQ (largeOnly.imageFor (40).getPixelAt (20, 20), largeArtColour);

    // Without the large art a large size is rendered, never the small art
    // stretched; small sizes still use the small art.
    qv::KnobBodyCache smallOnly (filled (256, 256, smallArtColour), {});
    // A rendered body is compared with the small art's result at 97, so the small art is never
    // enlarged to cover large sides.
    EXPECT_TRUE (painttest::sameImages (smallOnly.imageFor (97), qv::renderKnobBody (97)));
    EXPECT_EQ (smallOnly.imageFor (96).getPixelAt (48, 48), smallArtColour);

    qv::KnobBodyCache none ({}, {});
    EXPECT_TRUE (painttest::sameImages (none.imageFor (40), qv::renderKnobBody (40)));

    // We ship no art: the shared cache renders every body.
    EXPECT_TRUE (painttest::sameImages (qv::knobBodyImage (61), qv::renderKnobBody (61)));
}

TEST (KnobBodyCache, ArtIsHalvedWhileTwiceTheSizeThenRescaledOnce)
{
    using Steps = std::vector<juce::Point<int>>;
    const struct
    {
        int width, height, size;
        // Traced for 256 to 60: 256 is at least 120, so it halves to 128; 128 is at least 120, so
        // it halves to 64; 64 is below 120, so one last step goes to 60. For 512 to 300, 512 is
        // below 600, so it scales straight to 300. Width drives the halving: a height of 1 stays
        // 1, and a zero width gives no steps.
        Steps steps;
    } cases[] = {
        { 256, 256, 60, { { 128, 128 }, { 64, 64 }, { 60, 60 } } },
        { 256, 256, 96, { { 128, 128 }, { 96, 96 } } },
        { 256, 256, 64, { { 128, 128 }, { 64, 64 } } }, // lands on the size: no last step
        { 512, 512, 300, { { 300, 300 } } },
        { 512, 512, 97, { { 256, 256 }, { 128, 128 }, { 97, 97 } } },
        { 512, 512, 1024, { { 1024, 1024 } } }, // art smaller than the size is enlarged once
        { 512, 1, 8, { { 256, 1 }, { 128, 1 }, { 64, 1 }, { 32, 1 }, { 16, 1 }, { 8, 1 } } },
        { 0, 256, 60, {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (qv::bodyArtScalingSteps (c.width, c.height, c.size), c.steps) << c.width << " to " << c.size;

    const auto scaled = qv::scaleBodyArt (filled (256, 256, smallArtColour), 60);
    EXPECT_EQ (scaled.getWidth(), 60);
    EXPECT_EQ (scaled.getHeight(), 60);
}

TEST (KnobBodyCache, HoldsAtMost49SizesAndEmptiesWhollyForAFiftieth)
{
    qv::KnobBodyCache cache ({}, {});
    // Sides 10 to 58 fill the cache to its limit of 49.
    for (int size = 10; size < 10 + 49; ++size)
        cache.imageFor (size);
    EXPECT_EQ (cache.numSizes(), 49u);

    // Sizes it holds are served without clearing.
    const auto* held = &cache.imageFor (10);
    EXPECT_EQ (&cache.imageFor (58), &cache.imageFor (58));
    EXPECT_EQ (&cache.imageFor (10), held);
    EXPECT_EQ (cache.numSizes(), 49u);

    // A 50th distinct side clears every entry, then stores only itself.
    cache.imageFor (200);
    EXPECT_EQ (cache.numSizes(), 1u);
    EXPECT_EQ (cache.imageFor (200).getWidth(), 200);
}

TEST (KnobBodyArt, DecodesPngAndRefusesAnythingElse)
{
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (filled (16, 16, smallArtColour), png);
    // The PNG is made in memory, so decoding is checked without files.
    const auto decoded = qv::decodeKnobBodyArt (png.getData(), (int) png.getDataSize());
    ASSERT_TRUE (decoded.isValid());
    EXPECT_EQ (decoded.getWidth(), 16);
    EXPECT_EQ (decoded.getPixelAt (8, 8), smallArtColour);

    const char garbage[] = "not an image at all";
    EXPECT_FALSE (qv::decodeKnobBodyArt (garbage, (int) sizeof (garbage)).isValid());
    // A null pointer or a zero size gives an invalid image, just as bytes that are not PNG do.
    EXPECT_FALSE (qv::decodeKnobBodyArt (nullptr, 100).isValid());
    EXPECT_FALSE (qv::decodeKnobBodyArt (png.getData(), 0).isValid());
}

TEST (KnobBodyRender, BodyFillsTheMiddleThreeQuartersWithItsShadowBelow)
{
    for (const int a : { 40, 120 })
    {
        SCOPED_TRACE (a);
        const auto body = qv::renderKnobBody (a);
        ASSERT_EQ (body.getWidth(), a);
        const auto c = (float) a / 2.0f;
        // R is the body's radius: 0.375 times the side gives a diameter of three quarters. For a
        // side of 40, c is 20 and R is 15, so the shadow is sampled at y 38 and must have an alpha
        // between 0 and 128.
        const auto R = 0.375f * (float) a;
        const auto pixel = [&] (float x, float y)
        { return body.getPixelAt ((int) std::floor (x), (int) std::floor (y)); };

        EXPECT_TRUE (pixel (1.0f, 1.0f).isTransparent()) << "corner";
        EXPECT_TRUE (pixel (c, c - R - 2.0f).isTransparent()) << "above the body: no shadow there";
        EXPECT_TRUE (pixel (c, c - 0.9f * R).isOpaque()) << "body, above the cap";
        EXPECT_TRUE (pixel (c, c).isOpaque()) << "cap";
        const auto below = pixel (c, c + 1.2f * R);
        EXPECT_GT (below.getAlpha(), 0) << "shadow below the body";
        EXPECT_LT (below.getAlpha(), 128) << "shadow below the body";

        // Lit from above: the rim of the body is brighter at the top than at the bottom.
        EXPECT_GT (pixel (c, c - 0.9f * R).getBrightness(), pixel (c, c + 0.9f * R).getBrightness());
    }
}
} // namespace
