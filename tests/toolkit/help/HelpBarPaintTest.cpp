#include "toolkit/help/HelpBar.h"
#include "toolkit/help/HelpText.h"
#include "toolkit/theme/Theme.h"

#include "tests/toolkit/PaintTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The strip's colours, as the toolkit's palette gives them.
const juce::Colour base { 0xff808080 }; // a mid grey under the strip, so its translucency shows
const juce::Colour muted { 0xffa29684 };
const juce::Colour amber { 0xffe6a56e };
const juce::Colour cream { 0xfff3e7d8 };
const juce::Colour badgeInk { 0xff0b0c0f };

constexpr const char* feedbackText = "How much of the output is fed back: more repeats";

const juce::Colour background = base.overlaidWith (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
const juce::Colour topRule = background.overlaidWith (amber.withAlpha ((juce::uint8) 0x1f));
const juce::Colour grip = background.overlaidWith (muted.withAlpha ((juce::uint8) 0x99));

// The editor's strip at scale s: 824 by 26 design pixels, with what lies
// under the mouse set through the strip's own poll.
struct Strip
{
    explicit Strip (float s, int width = -1)
    {
        scale = s;
        w = width > 0 ? width : juce::roundToInt (824 * s);
        h = juce::roundToInt (26 * s);
        editor.setSize (w, h + 100);
        editor.addAndMakeVisible (bar);
        editor.addAndMakeVisible (control);
        editor.addAndMakeVisible (plain);
        bar.setBounds (0, 100, w, h);
        bar.scale = s;
        bar.idleText = "Tempo-synced auto slicer";
        bar.findComponentUnderMouse = [this] { return under; };
    }

    // Puts a control with this help under the mouse: a slider, so that its
    // value shows, when withValue, else a plain component.
    void show (const juce::String& title, const juce::String& text, bool withValue)
    {
        juce::Component& c = withValue ? static_cast<juce::Component&> (control) : plain;
        qv::setHelp (c, title, text);
        control.setRange (0.0, 1.0, 0.01);
        control.setValue (0.25, juce::dontSendNotification);
        under = &c;
        bar.pollMouse();
    }

    juce::Image paint() { return painttest::paintComponent (bar, w, h, base); }

    float d() const { return std::min (14.0f * scale, 0.55f * (float) h); }
    float textX() const { return 14.0f * scale + d() + 10.0f * scale; }
    float room() const { return std::max (0.0f, std::max (0.0f, (float) w - textX()) - 28.0f * scale); }
    float bodyHeight() const { return std::min (0.5f * (float) h, 12.5f * scale); }
    juce::Font titleFont() const { return qv::theme::makeFont (qv::theme::mediumTypeface(), bodyHeight(), 1); }

    // The pixel rows and columns of a text box from x0 to x1.
    juce::Rectangle<int> box (float x0, float x1) const
    {
        return juce::Rectangle<int>::leftTopRightBottom ((int) std::floor (x0), 0, (int) std::ceil (x1), h);
    }

    float scale;
    int w, h;
    juce::Component editor, plain;
    juce::Slider control;
    qv::HelpBar bar;
    juce::Component* under = nullptr;
};

class HelpBarPaintTest : public ::testing::TestWithParam<float>
{
};

TEST_P (HelpBarPaintTest, BackgroundTopRuleAndGrip)
{
    Strip strip (GetParam());
    const auto s = strip.scale;
    const auto w = strip.w, h = strip.h;
    const auto image = strip.paint();

    // The rule along the top, as thick as 0.75 design pixels but at least one.
    EXPECT_LE (painttest::distance (image.getPixelAt (w / 2, 0), topRule), 2);
    const auto ruleRows = (int) std::ceil (std::max (1.0f, 0.75f * s));
    EXPECT_LE (painttest::distance (image.getPixelAt (w / 2, ruleRows), background), 1);
    EXPECT_LE (painttest::distance (image.getPixelAt (w / 2, h - 1), background), 1);

    // Three grip strokes along x + y = const in the lower right corner: the
    // pixel whose centre lies on the middle of each stroke shows the grip's
    // colour, the pixel halfway between two strokes the background.
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        const auto a = (5 + 4 * i) * s, b = 3 * s;
        const auto mx = (int) ((float) w - (a + b) / 2), my = (int) ((float) h - (a + b) / 2);
        EXPECT_LE (painttest::distance (image.getPixelAt (mx, my - 1), grip), 3);

        if (i < 2)
        {
            EXPECT_LE (painttest::distance (image.getPixelAt (mx - (int) (2 * s), my - 1), background), 1);
        }
    }

    // Nothing in the corner beyond the grip's first stroke.
    EXPECT_LE (painttest::distance (image.getPixelAt (w - 1, h - 1), background), 1);

    // Nothing outside the strip, even for a caller that does not clip to it.
    const auto padded = painttest::paintComponent (strip.bar, w + 20, h + 20, base, 10, 10);
    EXPECT_EQ (painttest::paintedOutside (padded, { 10, 10, w, h }, base), 0);
}

TEST_P (HelpBarPaintTest, BadgeWithItsLetter)
{
    Strip strip (GetParam());
    const auto s = strip.scale;
    const auto d = strip.d();
    const auto image = strip.paint();
    const auto cx = 14 * s + d / 2, cy = (float) strip.h / 2;

    // Solid badge left and right of the letter; the box's corner lies
    // outside the circle.
    for (const auto dx : { -0.3f * d, 0.3f * d })
        EXPECT_LE (painttest::distance (image.getPixelAt ((int) (cx + dx), (int) cy), muted), 1) << dx;

    EXPECT_LE (painttest::distance (image.getPixelAt ((int) (14 * s), (int) (cy - d / 2)), background), 1);

    // The letter: dark ink on the badge, centred on it.
    const auto badgeBox = juce::Rectangle<float> (14 * s, cy - d / 2, d, d).getSmallestIntegerContainer();
    const auto ink = painttest::inkIn (image, badgeBox.reduced ((int) (d / 4)), muted, badgeInk);
    EXPECT_GT (ink.strongest, s > 1 ? 0.9f : 0.4f); // at scale 1 the stem is about a pixel wide
    EXPECT_LE (ink.worstOffLine, 4);
    EXPECT_NEAR ((float) ink.strongestX + 0.5f, cx, 1.5f * s);
}

TEST_P (HelpBarPaintTest, IdleTextInTheTextColumn)
{
    Strip strip (GetParam());
    const auto image = strip.paint();
    const auto x = strip.textX();

    EXPECT_EQ (strip.bar.getShownLine(), qv::HelpLine {});

    const auto textWidth = qv::theme::makeFont (qv::theme::regularTypeface(), strip.bodyHeight(), 0)
                               .getStringWidthFloat ("Tempo-synced auto slicer");
    const auto rows = juce::Range<int> (2 * (int) std::ceil (strip.scale), strip.h);
    const auto ink =
        painttest::inkIn (image, strip.box (x, x + textWidth + 1).withTop (rows.getStart()), background, muted);
    EXPECT_GT (ink.strongest, 0.75f);
    EXPECT_LE (ink.worstOffLine, 4);

    // Before the column and after the text: nothing but the background.
    EXPECT_LE (painttest::worstIn (image, strip.box (14 * strip.scale + strip.d() + 1, x - 1).withTop (rows.getStart()),
                                   background),
               1);
    EXPECT_LE (painttest::worstIn (
                   image, strip.box (x + textWidth + 2, (float) strip.w - 20 * strip.scale).withTop (rows.getStart()),
                   background),
               1);

    // An empty idle text leaves only badge and grip.
    strip.bar.idleText = {};
    const auto empty = strip.paint();
    EXPECT_LE (painttest::worstIn (
                   empty, strip.box (x - 1, (float) strip.w - 20 * strip.scale).withTop (rows.getStart()), background),
               1);
}

TEST_P (HelpBarPaintTest, TitleValueAndTextEachInTheirColourAndPlace)
{
    Strip strip (GetParam());
    const auto s = strip.scale;
    strip.show ("Feedback", feedbackText, true);
    const auto image = strip.paint();
    const auto rows = juce::Range<int> (2 * (int) std::ceil (s), strip.h);

    auto x = strip.textX();
    const auto titleWidth = strip.titleFont().getStringWidthFloat ("Feedback") + 2;
    const auto valueWidth = strip.titleFont().getStringWidthFloat ("0.25") + 2;
    const auto valueX = x + titleWidth + 10 * s;
    const auto textX = valueX + valueWidth + 12 * s;

    const struct
    {
        const char* what;
        float x0, x1;
        juce::Colour colour;
    } boxes[] = {
        { "title", x, x + titleWidth, amber },
        { "value", valueX, valueX + valueWidth, cream },
        { "text", textX, textX + 60 * s, muted },
    };

    for (const auto& b : boxes)
    {
        const auto ink =
            painttest::inkIn (image, strip.box (b.x0, b.x1).withTop (rows.getStart()), background, b.colour);
        EXPECT_GT (ink.strongest, 0.75f) << b.what;
        EXPECT_LE (ink.worstOffLine, 4) << b.what;
    }

    // The gaps between the boxes are empty.
    EXPECT_LE (
        painttest::worstIn (image, strip.box (x + titleWidth + 1, valueX - 1).withTop (rows.getStart()), background),
        1);
    EXPECT_LE (painttest::worstIn (image, strip.box (valueX + valueWidth + 1, textX - 1).withTop (rows.getStart()),
                                   background),
               1);

    // Without a slider there is no value: the text follows the title.
    Strip other (s);
    other.show ("Feedback", feedbackText, false);
    const auto noValue = other.paint();
    const auto plainTextX = x + titleWidth + 10 * s;
    const auto ink = painttest::inkIn (noValue, other.box (plainTextX, plainTextX + 40 * s).withTop (rows.getStart()),
                                       background, muted);
    EXPECT_GT (ink.strongest, 0.75f);
}

TEST_P (HelpBarPaintTest, LongTextStopsBeforeTheGrip)
{
    Strip strip (GetParam());
    const auto s = strip.scale;
    strip.show ("Feedback", juce::String::repeatedString ("more repeats ", 40), false);
    const auto image = strip.paint();
    const auto rows = juce::Range<int> (2 * (int) std::ceil (s), strip.h);
    const auto end = strip.textX() + strip.room();

    EXPECT_GT (
        painttest::inkIn (image, strip.box (end - 40 * s, end).withTop (rows.getStart()), background, muted).strongest,
        0.5f);
    EXPECT_LE (
        painttest::worstIn (image, strip.box (end + 2, (float) strip.w - 20 * s).withTop (rows.getStart()), background),
        1);
}

TEST_P (HelpBarPaintTest, TooNarrowForTextLeavesBadgeAndGrip)
{
    const auto s = GetParam();
    Strip strip (s, (int) (60 * s)); // below 14 s + d + 38 s
    strip.show ("Feedback", feedbackText, true);
    const auto image = strip.paint();
    const auto rows = juce::Range<int> (2 * (int) std::ceil (s), strip.h);

    EXPECT_LE (painttest::distance (image.getPixelAt ((int) (14 * s + 0.2f * strip.d()), strip.h / 2), muted), 1);
    EXPECT_LE (
        painttest::worstIn (
            image, strip.box (14 * s + strip.d() + 1, (float) strip.w - 14 * s).withTop (rows.getStart()), background),
        1);
}

INSTANTIATE_TEST_SUITE_P (Scales, HelpBarPaintTest, ::testing::Values (1.0f, 2.0f),
                          [] (const auto& p) { return "Scale" + std::to_string ((int) p.param); });

TEST (HelpBarPaint, BadSizesAndScalesPaintNothing)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();
    const struct
    {
        int w, h;
        float scale;
    } cases[] = {
        { 0, 26, 1.0f },       { 824, 0, 1.0f },
        { -5, -5, 1.0f },      { 824, 26, 0.0f },
        { 824, 26, -1.0f },    { 824, 26, nan },
        { 824, 26, inf },      { 824, 26, -inf },
        { 824, 26, 1e30f },    { 1 << 20, 26, 1.0f },
        { 64, 1 << 20, 1.0f }, { std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 2.0f },
    };

    for (const auto& c : cases)
    {
        qv::HelpBar bar;
        bar.setSize (c.w, c.h);
        bar.scale = c.scale;
        bar.idleText = "Tempo-synced auto slicer";
        const auto image = painttest::paintComponent (bar, 64, 32, base);
        EXPECT_EQ (painttest::paintedOutside (image, {}, base), 0) << c.w << " x " << c.h << " at " << c.scale;
    }
}

TEST (HelpBarPaint, TinyScaleStillPaintsTheStrip)
{
    qv::HelpBar bar;
    bar.setSize (64, 26);
    bar.scale = 1e-6f;
    bar.idleText = "Tempo-synced auto slicer";
    const auto image = painttest::paintComponent (bar, 64, 26, base);
    EXPECT_LE (painttest::distance (image.getPixelAt (32, 20), background), 1);
}
} // namespace
