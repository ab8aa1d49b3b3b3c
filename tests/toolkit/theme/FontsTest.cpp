/*
 * Checks that each theme font maker and typeface accessor gives the embedded face of the expected
 * family and style. It also checks that repeated calls share one typeface object, that display
 * weights outside 0 to 3 clamp to the ends, and that makeFont keeps a given typeface whatever the
 * style flags but applies the flags when the typeface is null. Each maker is wrapped in a lambda,
 * so the same call can be made twice and the results compared.
 */
#include "toolkit/theme/Theme.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// One maker under test: a label for SCOPED_TRACE, the call that builds the font, and the family
// and style its typeface must report.
struct FaceCase
{
    const char* maker;
    std::function<juce::Font()> make;
    const char* family;
    const char* style;
};

// Each font maker picks the embedded face it stands for, and the face
// survives the height and kerning the maker applies.
TEST (ThemeFonts, EveryMakerUsesItsEmbeddedTypeface)
{
    using namespace qv::theme;
    // displayFont weights 0 to 3 expect Light, Regular, Medium and SemiBold; brandFont and
    // sectionTitleFont expect the Light and SemiBold faces.
    const FaceCase cases[] = {
        { "displayFont 0", [] { return displayFont (20.0f, 0); }, "Sora", "Light" },
        { "displayFont 1", [] { return displayFont (20.0f, 1); }, "Sora", "Regular" },
        { "displayFont 2", [] { return displayFont (20.0f, 2); }, "Sora", "Medium" },
        { "displayFont 3", [] { return displayFont (20.0f, 3); }, "Sora", "SemiBold" },
        { "brandFont", [] { return brandFont (20.0f); }, "Sora", "Light" },
        { "sectionTitleFont", [] { return sectionTitleFont (20.0f); }, "Sora", "SemiBold" },
        { "regularTypeface", [] { return makeFont (regularTypeface(), 12.0f, juce::Font::plain); }, "Archivo",
          "Regular" },
        { "mediumTypeface", [] { return makeFont (mediumTypeface(), 12.0f, juce::Font::bold); }, "Archivo", "Medium" },
        { "italicTypeface", [] { return makeFont (italicTypeface(), 12.0f, juce::Font::italic); }, "Archivo",
          "Italic" },
        { "monoTypeface", [] { return makeFont (monoTypeface(), 12.0f, juce::Font::plain); }, "JetBrains Mono",
          "Regular" },
        { "monoFont regular", [] { return monoFont (12.0f, false); }, "JetBrains Mono", "Regular" },
        { "monoFont medium", [] { return monoFont (12.0f, true); }, "JetBrains Mono", "Medium" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.maker);
        const auto font = c.make();
        const auto typeface = font.getTypefacePtr();
        // ASSERT ends this case here, so the dereferences below never see a null typeface.
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), c.family);
        EXPECT_EQ (typeface->getStyle(), c.style);
        EXPECT_EQ (font.getTypefaceName(), c.family);
        EXPECT_EQ (font.getTypefaceStyle(), c.style);

        // Fonts are light wrappers around one shared typeface per face.
        EXPECT_EQ (c.make().getTypefacePtr(), typeface);
    }
}

TEST (ThemeFonts, AccessorsHandOutTheTypefaceTheirFontsUse)
{
    using namespace qv::theme;
    // The accessors return references to typeface pointers; taking their addresses lets one loop
    // walk all four.
    for (const auto* typeface : { &regularTypeface(), &mediumTypeface(), &italicTypeface(), &monoTypeface() })
    {
        ASSERT_NE (*typeface, nullptr);
        EXPECT_EQ (makeFont (*typeface, 15.0f, juce::Font::plain).getTypefacePtr(), *typeface);
    }
    EXPECT_EQ (monoFont (10.0f, false).getTypefacePtr(), monoTypeface());
}

TEST (ThemeFonts, DisplayWeightIsClampedToLightAndSemiBold)
{
    using qv::theme::displayFont;
    // 7 lies above the top weight and -2 below the lowest; both the Font and its typeface must
    // match the clamped end.
    EXPECT_EQ (displayFont (18.0f, 7), displayFont (18.0f, 3));
    EXPECT_EQ (displayFont (18.0f, 7).getTypefacePtr(), displayFont (18.0f, 3).getTypefacePtr());
    EXPECT_EQ (displayFont (18.0f, -2), displayFont (18.0f, 0));
    EXPECT_EQ (displayFont (18.0f, -2).getTypefacePtr(), displayFont (18.0f, 0).getTypefacePtr());

    // The weights in range are told apart, so the equalities above mean something.
    EXPECT_NE (displayFont (18.0f, 3), displayFont (18.0f, 2));
    // Neighbouring weights are compared at both ends, so a maker that ignored its weight would
    // fail here.
    EXPECT_NE (displayFont (18.0f, 0), displayFont (18.0f, 1));
}

// A style flag must not replace the embedded face: juce::Font would then look
// the face up by name and find a system font instead.
TEST (ThemeFonts, MakeFontKeepsTheTypefaceWhateverTheStyleFlags)
{
    using namespace qv::theme;
    for (const auto flags : { juce::Font::plain, juce::Font::bold, juce::Font::italic })
    {
        const auto font = makeFont (regularTypeface(), 13.0f, flags);
        EXPECT_EQ (font.getTypefacePtr(), regularTypeface());
        EXPECT_FLOAT_EQ (font.getHeight(), 13.0f);
        // The flags are dropped, so the font reports neither bold nor italic even when asked; the
        // embedded face carries its own style.
        EXPECT_FALSE (font.isBold());
        EXPECT_FALSE (font.isItalic());
    }
}

TEST (ThemeFonts, MakeFontWithoutATypefaceFallsBackToTheDefaultFontInTheRequestedStyle)
{
    const auto bold = qv::theme::makeFont (nullptr, 13.0f, juce::Font::bold);
    // With no typeface, the font is the default sans-serif face, and the flags do apply.
    EXPECT_EQ (bold.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_TRUE (bold.isBold());
    EXPECT_FALSE (bold.isItalic());
    EXPECT_FLOAT_EQ (bold.getHeight(), 13.0f);

    const auto italic = qv::theme::makeFont (nullptr, 9.0f, juce::Font::italic);
    EXPECT_TRUE (italic.isItalic());
    EXPECT_FALSE (italic.isBold());
    // Even the fallback font resolves to a non-null typeface.
    EXPECT_NE (italic.getTypefacePtr(), nullptr);
}
} // namespace
