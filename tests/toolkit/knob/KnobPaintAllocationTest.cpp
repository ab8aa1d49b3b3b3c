/*
 * Measures heap use with allocation windows around single cache requests and whole knob paints.
 * The first test asks the cache twice for each side. The first request must allocate. The second
 * must return the same image with no allocation or release. The second test clears the shared
 * cache, then paints one knob three times: cold, warm and steady. The warm paint must fall below
 * the cold one by at least the body's bytes, and the steady paint must match the warm one exactly.
 */
#include "toolkit/knob/KnobBody.h"
#include "toolkit/knob/KnobPainter.h"

#include "testsupport/AllocationCounter.h"

#include <gtest/gtest.h>

// Repeated paints of a knob at one size must reuse its cached body: no new
// body image, no rescale, and nothing from the heap but what JUCE's own path
// and gradient building takes on every paint. Allocation counts are exact on
// one thread, so they are asserted here; their cost is the bench's.
namespace
{
using ondrel::test::AllocationTally;
using ondrel::test::AllocationWindow;

juce::Image filled (int side, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, side, side, true);
    image.clear (image.getBounds(), colour);
    return image;
}

TEST (KnobBodyAllocations, AHeldSizeIsHandedOutWithoutRescalingOrAllocating)
{
    // The test is skipped, not failed, where the build has no allocation counting.
    if (! ondrel::test::allocationCountingAvailable())
        GTEST_SKIP() << "allocations are not counted in this build";

    qv::KnobBodyCache cache (filled (256, juce::Colours::red), filled (512, juce::Colours::blue));

    // 60 and 96 come from the small art, and 97 and 300 from the large art, so both scaling paths
    // are measured.
    for (const auto size : { 60, 96, 97, 300 })
    {
        SCOPED_TRACE (size);
        AllocationWindow first;
        const auto* made = &cache.imageFor (size);
        const auto making = first.finish();
        EXPECT_GT (making.allocations(), 0u) << "the first request scales the art";

        AllocationWindow again;
        const auto* held = &cache.imageFor (size);
        const auto holding = again.finish();
        EXPECT_EQ (held, made);
        EXPECT_EQ (holding.allocations(), 0u);
        // No releases either, so the held image was not rebuilt and swapped in.
        EXPECT_EQ (holding.releases, 0u);
    }
}

TEST (KnobBodyAllocations, RepeatedPaintsAtOneSizeTakeNoMoreThanTheFirstLessTheBody)
{
    if (! ondrel::test::allocationCountingAvailable())
        GTEST_SKIP() << "allocations are not counted in this build";

    struct Case
    {
        const char* what;
        int role;
        float side, scale;
        float varyRange;
    };
    const Case cases[] = {
        { "large at its natural size", qv::KnobRole::large, 60.0f, 1.0f, 0.0f },
        { "large at scale 2", qv::KnobRole::large, 60.0f, 2.0f, 0.0f },
        { "large with a vary range", qv::KnobRole::large, 60.0f, 1.0f, 0.2f },
        { "medium", qv::KnobRole::medium, 46.0f, 1.0f, 0.0f },
        { "small at scale 2", qv::KnobRole::small, 34.0f, 2.0f, 0.0f },
        { "large, twice as big as the window", qv::KnobRole::large, 240.0f, 2.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The knob's bounds start 4 pixels in, so 8 units of margin are added before scaling: 60
        // at scale 2 gives a 136-pixel image.
        const auto pixels = juce::roundToInt ((c.side + 8.0f) * c.scale);
        juce::Image image (juce::Image::ARGB, pixels, pixels, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (c.scale));

        qv::KnobState st;
        st.position = 0.62f;
        st.startAngle = -2.4f;
        st.endAngle = 2.4f;
        st.defaultPosition = 0.5f;
        st.varyRange = c.varyRange;
        st.varyLive = 0.5f;
        const juce::Rectangle<float> bounds (4.0f, 4.0f, c.side, c.side);
        const auto paint = [&]
        {
            AllocationWindow window;
            qv::drawKnob (g, bounds, st, c.role);
            return window.finish();
        };

        auto& cache = qv::sharedKnobBodyCache();
        // Clearing the shared cache makes the first paint the cold one that builds the body.
        cache.clear();
        const auto cold = paint();
        ASSERT_EQ (cache.numSizes(), 1u);

        // The body spans the knob's square, in physical pixels.
        const auto bodySide = juce::roundToInt (c.side * c.scale);
        // Side times scale, such as 60 at scale 2 giving 120. The count must stay at 1, proving
        // the paint made exactly this side.
        const auto& body = qv::knobBodyImage (bodySide);
        ASSERT_EQ (cache.numSizes(), 1u) << "the paint made a body of another size than " << bodySide;
        // Four bytes per ARGB pixel: a 120-pixel body takes 57,600 bytes.
        const auto bodyBytes = (uint64_t) body.getWidth() * (uint64_t) body.getHeight() * 4u;

        const auto warm = paint();
        const auto steady = paint();
        EXPECT_EQ (cache.numSizes(), 1u);
        EXPECT_EQ (&qv::knobBodyImage (bodySide), &body) << "the body was made again";

        EXPECT_LT (warm.allocations(), cold.allocations());
        // The warm paint skips building the body, so it must save at least that many bytes.
        EXPECT_LE (warm.bytes() + bodyBytes, cold.bytes())
            << "cold " << cold.bytes() << " bytes, warm " << warm.bytes() << ", body " << bodyBytes;

        // Every warm paint takes the same from the heap: nothing grows.
        EXPECT_EQ (steady.allocations(), warm.allocations());
        EXPECT_EQ (steady.bytes(), warm.bytes());
    }
}
} // namespace
