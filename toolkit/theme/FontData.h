#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace qv::theme
{
// Whether the bytes hold a complete TrueType or OpenType font as far as its
// table directory tells: a known version tag, a sane number of tables, every
// table inside the data, and the tables a font cannot do without. JUCE 7's
// Linux typeface loader hands the data to FreeType and then uses the face
// without checking it, so data that fails here must never reach it.
bool isCompleteFontData (const void* data, size_t size) noexcept;

// A typeface made from embedded font data, or null when the data is not a
// complete font or the platform could not read it. On Windows the face is
// sized by the font's hhea metrics, as on Linux, rather than by GDI's, so
// that text has the same size on both.
juce::Typeface::Ptr typefaceFromData (const void* data, size_t size);
} // namespace qv::theme
