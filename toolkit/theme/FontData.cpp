#include "toolkit/theme/FontData.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace qv::theme
{
namespace
{
uint32_t bigEndian32 (const unsigned char* p) noexcept
{
    return ((uint32_t) p[0] << 24) | ((uint32_t) p[1] << 16) | ((uint32_t) p[2] << 8) | (uint32_t) p[3];
}

uint32_t tag (const char (&name)[5]) noexcept { return bigEndian32 (reinterpret_cast<const unsigned char*> (name)); }

constexpr size_t directoryHeader = 12;
constexpr size_t tableRecord = 16;
constexpr uint32_t mostTables = 256;
} // namespace

bool isCompleteFontData (const void* data, size_t size) noexcept
{
    if (data == nullptr || size < directoryHeader)
        return false;

    const auto* bytes = static_cast<const unsigned char*> (data);
    const auto version = bigEndian32 (bytes);
    if (version != 0x00010000u && version != tag ("true") && version != tag ("OTTO"))
        return false;

    const auto tableCount = ((uint32_t) bytes[4] << 8) | bytes[5];
    if (tableCount == 0 || tableCount > mostTables)
        return false;

    const auto directoryEnd = directoryHeader + (size_t) tableCount * tableRecord;
    if (directoryEnd > size)
        return false;

    const std::array<uint32_t, 4> required { tag ("head"), tag ("cmap"), tag ("name"), tag ("maxp") };
    std::array<bool, 4> found {};

    for (uint32_t i = 0; i < tableCount; ++i)
    {
        const auto* record = bytes + directoryHeader + (size_t) i * tableRecord;
        const auto offset = (uint64_t) bigEndian32 (record + 8);
        const auto length = (uint64_t) bigEndian32 (record + 12);
        if (offset < directoryEnd || offset + length > size)
            return false;

        for (size_t r = 0; r < required.size(); ++r)
            if (bigEndian32 (record) == required[r])
                found[r] = true;
    }

    return std::all_of (found.begin(), found.end(), [] (bool present) { return present; });
}

#if JUCE_WINDOWS
namespace
{
// The font's own line metrics, in font units: the hhea table's ascender and
// descender (what FreeType, and so JUCE on Linux, sizes a face by) and the
// OS/2 table's usWinAscent and usWinDescent (what GDI, and so JUCE on
// Windows, sizes it by). Zeros when a table is missing or too short.
struct LineMetrics
{
    int hheaAscender = 0, hheaDescender = 0, winAscent = 0, winDescent = 0;
    bool hasKerningTable = false; // the only kerning JUCE reads, through GDI or FreeType
};

LineMetrics lineMetricsOf (const unsigned char* bytes, size_t size) noexcept
{
    const auto field = [bytes] (uint32_t at, bool isSigned)
    {
        const auto value = (int) (((uint32_t) bytes[at] << 8) | bytes[at + 1]);
        return isSigned && value >= 0x8000 ? value - 0x10000 : value;
    };

    LineMetrics metrics;
    const auto tableCount = ((uint32_t) bytes[4] << 8) | bytes[5];
    for (uint32_t i = 0; i < tableCount; ++i)
    {
        const auto* record = bytes + directoryHeader + (size_t) i * tableRecord;
        const auto offset = bigEndian32 (record + 8), length = bigEndian32 (record + 12);
        if ((uint64_t) offset + length > size)
            continue;

        if (bigEndian32 (record) == tag ("kern"))
            metrics.hasKerningTable = true;
        else if (bigEndian32 (record) == tag ("hhea") && length >= 8)
        {
            metrics.hheaAscender = field (offset + 4, true);
            metrics.hheaDescender = field (offset + 6, true);
        }
        else if (bigEndian32 (record) == tag ("OS/2") && length >= 78)
        {
            metrics.winAscent = field (offset + 74, false);
            metrics.winDescent = field (offset + 76, false);
        }
    }
    return metrics;
}

// A copy of a GDI typeface sized as FreeType sizes the same font, so that
// text has the same size and baseline on Windows as on Linux. JUCE 7 scales
// a GDI face to usWinAscent + usWinDescent and a FreeType face to the hhea
// ascender minus descender, which differ in most fonts. The outlines, advances
// and kerning of the characters text commonly uses are copied when the
// typeface is made (so that kerning is complete from the first paint); any
// other character is copied when first asked for. A character the font has
// no glyph for is not copied, so that JUCE falls back to another font for it,
// as it does on Linux. Kerning is copied only from a font with a kerning
// table: that is all JUCE reads on either platform, and the pairs cost tens
// of milliseconds per face.
class LinuxSizedTypeface final : public juce::CustomTypeface
{
public:
    LinuxSizedTypeface (juce::Typeface::Ptr gdiFace, float scaleToUse, float ascentToUse, bool copyKerning) :
        source (std::move (gdiFace)), scale (scaleToUse), withKerning (copyKerning)
    {
        setCharacteristics (source->getName(), source->getStyle(), ascentToUse, L' ');
        for (juce::juce_wchar c = 0x20; c < 0x7f; ++c)
            copyGlyph (c);
        for (juce::juce_wchar c = 0xa0; c < 0x100; ++c)
            copyGlyph (c);
        for (const auto c : { 0x2013, 0x2014, 0x2022, 0x2026, 0x2190, 0x2192, 0x2212 })
            copyGlyph ((juce::juce_wchar) c);
    }

protected:
    bool loadGlyphIfPossible (juce::juce_wchar character) override { return copyGlyph (character); }

private:
    // Where the source places the glyphs of text, scaled: false when it has
    // no glyph for every character.
    bool positions (const juce::String& text, juce::Array<float>& offsets)
    {
        juce::Array<int> glyphIndexes;
        offsets.clearQuick();
        source->getGlyphPositions (text, glyphIndexes, offsets);
        if (glyphIndexes.size() != text.length() || offsets.size() != text.length() + 1)
            return false;
        for (const auto index : glyphIndexes)
            if (! isGlyph (index))
                return false;
        for (auto& offset : offsets)
            offset *= scale;
        return true;
    }

    bool copyGlyph (juce::juce_wchar character)
    {
        const auto text = juce::String::charToString (character);
        juce::Array<int> glyphIndexes;
        juce::Array<float> offsets;
        source->getGlyphPositions (text, glyphIndexes, offsets);
        if (glyphIndexes.size() != 1 || ! isGlyph (glyphIndexes[0]) || offsets.size() != 2)
            return false;

        juce::Path outline;
        source->getOutlineForGlyph (glyphIndexes[0], outline);
        outline.applyTransform (juce::AffineTransform::scale (scale));
        const auto width = offsets[1] * scale;
        addGlyph (character, outline, width);

        if (! withKerning)
            return true;

        // Kerning with every glyph copied so far, both ways round.
        for (int i = 0; i < copied.size(); ++i)
        {
            const auto other = juce::String::charToString (copied[i]);
            if (positions (text + other, offsets) && offsets[1] != width)
                addKerningPair (character, copied[i], offsets[1] - width);
            if (positions (other + text, offsets) && offsets[1] != widths[i])
                addKerningPair (copied[i], character, offsets[1] - widths[i]);
        }
        if (positions (text + text, offsets) && offsets[1] != width)
            addKerningPair (character, character, offsets[1] - width);

        copied.add (character);
        widths.add (width);
        return true;
    }

    // GDI answers 0xffff (and JUCE passes it on) for a character the font
    // has no glyph for.
    static bool isGlyph (int index) noexcept { return index >= 0 && index < 0xffff; }

    juce::Typeface::Ptr source;
    float scale;
    bool withKerning;
    juce::Array<juce::juce_wchar> copied;
    juce::Array<float> widths;
};

juce::Typeface::Ptr sizedAsOnLinux (juce::Typeface::Ptr typeface, const void* data, size_t size)
{
    const auto metrics = lineMetricsOf (static_cast<const unsigned char*> (data), size);
    const auto freeTypeHeight = metrics.hheaAscender - metrics.hheaDescender;
    const auto gdiHeight = metrics.winAscent + metrics.winDescent;
    if (freeTypeHeight <= 0 || gdiHeight <= 0 || metrics.hheaAscender <= 0)
        return typeface;
    if (freeTypeHeight == gdiHeight && metrics.hheaAscender == metrics.winAscent)
        return typeface; // sized alike on both already

    return new LinuxSizedTypeface (std::move (typeface), (float) gdiHeight / (float) freeTypeHeight,
                                   (float) metrics.hheaAscender / (float) freeTypeHeight, metrics.hasKerningTable);
}
} // namespace
#endif

juce::Typeface::Ptr typefaceFromData (const void* data, size_t size)
{
    if (! isCompleteFontData (data, size))
        return nullptr;

    auto typeface = juce::Typeface::createSystemTypefaceFor (data, size);

    // A face the platform could not read may come back without a name rather
    // than null; a font made from it would have no typeface to find.
    if (typeface != nullptr && typeface->getName().isEmpty())
        return nullptr;

#if JUCE_WINDOWS
    if (typeface != nullptr)
        return sizedAsOnLinux (std::move (typeface), data, size);
#endif
    return typeface;
}
} // namespace qv::theme
