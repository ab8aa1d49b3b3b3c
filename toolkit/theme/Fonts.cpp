/*
 * Builds typefaces from font data compiled into the module and hands them to font makers. Each
 * face is created the first time its accessor runs, is kept in a function-local static from then
 * on, and is returned by reference. The font makers pick a face, scale or space it, and fall back
 * to a default font at the requested height when loading left the pointer null. The display
 * weights are loaded together as one table; the other faces are loaded one by one.
 */
#include "toolkit/theme/Fonts.h"

#include "toolkit/theme/FontData.h"

#include <QvFonts.h>

#include <array>

namespace qv::theme
{
namespace
{
juce::Typeface::Ptr loadTypeface (const char* data, int size)
{
    // A negative size becomes 0 rather than wrapping to a huge size_t.
    return typefaceFromData (data, (size_t) juce::jmax (0, size));
}

// Light, Regular, Medium and SemiBold, created together on first use.
const std::array<juce::Typeface::Ptr, 4>& displayTypefaces()
{
    // All four faces are built in one static initialisation, which C++ runs once even if several
    // threads arrive together.
    static const std::array<juce::Typeface::Ptr, 4> typefaces {
        loadTypeface (QvFonts::SoraLight_ttf, QvFonts::SoraLight_ttfSize),
        loadTypeface (QvFonts::SoraRegular_ttf, QvFonts::SoraRegular_ttfSize),
        loadTypeface (QvFonts::SoraMedium_ttf, QvFonts::SoraMedium_ttfSize),
        loadTypeface (QvFonts::SoraSemiBold_ttf, QvFonts::SoraSemiBold_ttfSize),
    };
    return typefaces;
}

const juce::Typeface::Ptr& monoMediumTypeface()
{
    static const auto typeface = loadTypeface (QvFonts::JetBrainsMonoMedium_ttf, QvFonts::JetBrainsMonoMedium_ttfSize);
    return typeface;
}
} // namespace

juce::Font displayFont (float height, int weight)
{
    // Out-of-range weights are clamped: 7 picks index 3 and -2 picks index 0.
    const auto& typeface = displayTypefaces()[(size_t) juce::jlimit (0, 3, weight)];

    // A missing face falls back to a plain default font, whatever weight was asked for.
    if (typeface == nullptr)
        return juce::Font (height, juce::Font::plain);

    return juce::Font (typeface).withHeight (height);
}

juce::Font brandFont (float size)
{
    // Size 20 gives a light face 14.8 pixels tall.
    auto font = displayFont (size * 0.74f, 0);
    font.setExtraKerningFactor (0.34f);
    return font;
}

juce::Font sectionTitleFont (float size)
{
    // Size 20 gives the heaviest display weight at 17.2 pixels.
    auto font = displayFont (size * 0.86f, 3);
    font.setExtraKerningFactor (0.24f);
    return font;
}

const juce::Typeface::Ptr& regularTypeface()
{
    static const auto typeface = loadTypeface (QvFonts::ArchivoRegular_ttf, QvFonts::ArchivoRegular_ttfSize);
    return typeface;
}

const juce::Typeface::Ptr& mediumTypeface()
{
    static const auto typeface = loadTypeface (QvFonts::ArchivoMedium_ttf, QvFonts::ArchivoMedium_ttfSize);
    return typeface;
}

const juce::Typeface::Ptr& italicTypeface()
{
    static const auto typeface = loadTypeface (QvFonts::ArchivoItalic_ttf, QvFonts::ArchivoItalic_ttfSize);
    return typeface;
}

const juce::Typeface::Ptr& monoTypeface()
{
    static const auto typeface =
        loadTypeface (QvFonts::JetBrainsMonoRegular_ttf, QvFonts::JetBrainsMonoRegular_ttfSize);
    return typeface;
}

juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height, int styleFlags)
{
    // Only this fallback uses styleFlags; a loaded face keeps its own style.
    if (typeface == nullptr)
        return juce::Font (height, styleFlags);

    return juce::Font (typeface).withHeight (height);
}

juce::Font monoFont (float height, bool medium)
{
    // The bold flag lets the fallback still look heavier when the medium face failed to load.
    if (medium)
        return makeFont (monoMediumTypeface(), height, juce::Font::bold);

    return makeFont (monoTypeface(), height, juce::Font::plain);
}
} // namespace qv::theme
