#pragma once

#include <juce_graphics/juce_graphics.h>

// The typefaces compiled into the plug-in and the fonts made from them.
//
// Each typeface is created on first use and shared by reference count until
// the module unloads, so that painters can make fonts in every paint call.
// Should a typeface fail to load, its pointer stays null and the font makers
// fall back to JUCE's default typeface. Message thread only.
namespace qv::theme
{
// Sora, the display face: weight 0 Light, 1 Regular, 2 Medium, 3 SemiBold
// (clamped to that range).
juce::Font displayFont (float height, int weight);

// The upper-case brand text: Sora Light at 0.74 of size, widely spaced.
juce::Font brandFont (float size);

// Section and column titles: Sora SemiBold at 0.86 of size, spaced.
juce::Font sectionTitleFont (float size);

// The body face, Archivo, and the face for numbers, JetBrains Mono.
const juce::Typeface::Ptr& regularTypeface();
const juce::Typeface::Ptr& mediumTypeface();
const juce::Typeface::Ptr& italicTypeface();
const juce::Typeface::Ptr& monoTypeface();

// A font of the given typeface at the given height. The style flags
// (juce::Font::plain, bold, italic) apply only when the typeface is null: the
// default typeface then stands in with the weight the caller asked for.
juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height, int styleFlags);

// JetBrains Mono, Medium when medium is true, else Regular.
juce::Font monoFont (float height, bool medium);
} // namespace qv::theme
