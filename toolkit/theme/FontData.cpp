#include "theme/FontData.h"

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

juce::Typeface::Ptr typefaceFromData (const void* data, size_t size)
{
    if (! isCompleteFontData (data, size))
        return nullptr;

    auto typeface = juce::Typeface::createSystemTypefaceFor (data, size);

    // A face the platform could not read may come back without a name rather
    // than null; a font made from it would have no typeface to find.
    if (typeface != nullptr && typeface->getName().isEmpty())
        return nullptr;

    return typeface;
}
} // namespace qv::theme
