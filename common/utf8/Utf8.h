#pragma once

namespace utf8
{
// Whether the bytes up to the first zero byte (or `length` bytes) are UTF-8
// as the standard defines it: no overlong forms, no encoded surrogates,
// nothing above U+10FFFF and no sequence cut short. JUCE's own check lets
// overlong forms and surrogates through, and its decoder reads a sequence
// cut short at the end of a text past that end.
inline bool isWellFormed (const char* text, int length) noexcept
{
    if (text == nullptr || length <= 0)
        return true;

    const auto* p = reinterpret_cast<const unsigned char*> (text);
    const auto* end = p + length;

    while (p < end && *p != 0)
    {
        const auto lead = *p++;
        if (lead < 0x80)
            continue;

        int extra = 0;
        unsigned char low = 0x80, high = 0xbf; // the range of the byte after the lead
        if (lead >= 0xc2 && lead <= 0xdf)
        {
            extra = 1;
        }
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            extra = 2;
            if (lead == 0xe0)
                low = 0xa0; // overlong below
            else if (lead == 0xed)
                high = 0x9f; // surrogates above
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            extra = 3;
            if (lead == 0xf0)
                low = 0x90; // overlong below
            else if (lead == 0xf4)
                high = 0x8f; // beyond U+10FFFF above
        }
        else
        {
            return false;
        }

        if (end - p < extra || *p < low || *p > high)
            return false;
        for (int i = 1; i < extra; ++i)
            if ((p[i] & 0xc0) != 0x80)
                return false;
        p += extra;
    }

    return true;
}
} // namespace utf8
