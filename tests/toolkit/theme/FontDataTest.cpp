/*
 * Checks that the font loader accepts each embedded face in complete form and refuses truncated,
 * random or edited bytes. It also checks that a font maker falls back to the default face when it
 * has no typeface. isCompleteFontData and typefaceFromData get the same inputs, so the check and
 * the loader must agree. The corrupt cases all come from one embedded font, either cut short or
 * with fields of its table directory rewritten at fixed offsets.
 */
#include "toolkit/theme/FontData.h"
#include "toolkit/theme/Fonts.h"

#include <QvFonts.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Copies size bytes of an embedded array into a vector that the cases below can cut and edit.
std::vector<unsigned char> embedded (const char* data, int size)
{
    return { reinterpret_cast<const unsigned char*> (data), reinterpret_cast<const unsigned char*> (data) + size };
}

// Writes value most significant byte first into bytes[at] to bytes[at + 3], so 0x00010000 gives 00
// 01 00 00; the caller keeps at + 4 within the vector.
void putBigEndian32 (std::vector<unsigned char>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + (size_t) i] = (unsigned char) (value >> (24 - 8 * i));
}
} // namespace

TEST (FontData, EveryEmbeddedFontIsComplete)
{
    const std::pair<const char*, int> fonts[] = {
        { QvFonts::SoraLight_ttf, QvFonts::SoraLight_ttfSize },
        { QvFonts::SoraSemiBold_ttf, QvFonts::SoraSemiBold_ttfSize },
        { QvFonts::ArchivoItalic_ttf, QvFonts::ArchivoItalic_ttfSize },
        { QvFonts::JetBrainsMonoMedium_ttf, QvFonts::JetBrainsMonoMedium_ttfSize },
    };
    for (const auto& [data, size] : fonts)
    {
        EXPECT_TRUE (qv::theme::isCompleteFontData (data, (size_t) size));
        EXPECT_NE (qv::theme::typefaceFromData (data, (size_t) size), nullptr);
    }
}

// Each of these made JUCE 7's Linux loader crash or read past the data; none
// may reach it, and each gives no typeface, so the font makers fall back.
TEST (FontData, DataThatIsNotACompleteFontGivesNoTypeface)
{
    // Every corrupt case below is built from this complete font.
    const auto font = embedded (QvFonts::SoraRegular_ttf, QvFonts::SoraRegular_ttfSize);

    struct Case
    {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases;
    cases.push_back ({ "empty", {} });
    cases.push_back ({ "the directory header only", { font.begin(), font.begin() + 12 } });
    cases.push_back ({ "cut to 100 bytes", { font.begin(), font.begin() + 100 } });
    cases.push_back ({ "cut in half", { font.begin(), font.begin() + (long) font.size() / 2 } });
    cases.push_back ({ "one byte short", { font.begin(), font.end() - 1 } });

    juce::Random random (42);
    std::vector<unsigned char> garbage (4096);
    for (auto& b : garbage)
        b = (unsigned char) random.nextInt (256);
    cases.push_back ({ "garbage", garbage });
    // The earlier case holds its own copy of the vector, so this rewrite of the first four bytes
    // changes only the case pushed next.
    putBigEndian32 (garbage, 0, 0x00010000u);
    cases.push_back ({ "garbage behind a TrueType tag", garbage });

    auto noTables = font;
    // Bytes 4 and 5 hold the big-endian table count, so zeroing both leaves a directory with no
    // tables.
    noTables[4] = noTables[5] = 0;
    cases.push_back ({ "no tables", noTables });

    auto tooManyTables = font;
    // 0xffff claims 65535 tables, whose 16-byte records would need about 1 MB of directory.
    tooManyTables[4] = tooManyTables[5] = 0xff;
    cases.push_back ({ "more tables than the data holds", tooManyTables });

    auto tableOutside = font;
    // Records follow the 12-byte header; each holds tag, checksum, offset and length, so the first
    // record's offset is at 12 + 8.
    putBigEndian32 (tableOutside, 12 + 8, 0xfffffff0u); // the first table's offset
    cases.push_back ({ "a table past the end", tableOutside });

    auto nameless = font;
    // Walks each 16-byte record up to the count read from bytes 4 and 5 and renames any "name"
    // tag, so the font keeps its size but has no name table.
    for (size_t record = 12; record + 16 <= 12 + 16 * (size_t) ((font[4] << 8) | font[5]); record += 16)
        if (std::equal (nameless.begin() + (long) record, nameless.begin() + (long) record + 4, "name"))
            std::copy_n ("xxxx", 4, nameless.begin() + (long) record);
    cases.push_back ({ "no name table", nameless });

    for (const auto& c : cases)
    {
        EXPECT_FALSE (qv::theme::isCompleteFontData (c.bytes.data(), c.bytes.size())) << c.what;
        EXPECT_EQ (qv::theme::typefaceFromData (c.bytes.data(), c.bytes.size()), nullptr) << c.what;
    }
    // A null pointer with a non-zero size must be refused as well.
    EXPECT_FALSE (qv::theme::isCompleteFontData (nullptr, 1000));
}

TEST (FontData, NoTypefaceFallsBackToTheDefaultFaceInTheAskedStyle)
{
    // A default-constructed Ptr holds no typeface.
    const juce::Typeface::Ptr none;
    const auto font = qv::theme::makeFont (none, 13.0f, juce::Font::bold);
    EXPECT_EQ (font.getHeight(), 13.0f);
    EXPECT_TRUE (font.isBold());
}
