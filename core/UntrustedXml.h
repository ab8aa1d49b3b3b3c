#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reading XML text that came from outside (a saved project, a file): the
// checks that JUCE's parser and number conversion need before they can be
// trusted with such text. They know nothing of what the document means.
// Safe to call from any thread but the audio thread (they allocate).
namespace untrustedXml
{
// The document in `lengthInBytes` bytes of text (up to a zero byte, if one
// comes first), or nullptr for a text that is refused as a whole:
// - text that is not UTF-8 as the standard defines it, or is empty;
// - a document that stops before its root is closed (cut short);
// - a document type or entity definitions, which JUCE's parser would expand
//   without a limit;
// - a processing instruction after the root's start, on which JUCE's parser
//   can loop forever;
// - elements nested deeper than `maximumDepth`: JUCE's parser, and whatever
//   walks the result, recurse per level;
// - text that JUCE's parser does not take for a document.
// An attribute that a start tag repeats, which XML does not allow, keeps only
// its first value.
std::unique_ptr<juce::XmlElement> parse (const char* text, int lengthInBytes, int maximumDepth);

// Whether number text holds an exponent of more than nine significant digits.
// JUCE's text-to-number conversion gathers an exponent in an int without a
// limit, so such text overflows it (undefined behaviour): text for which this
// is true is never to be converted. No real value needs such an exponent.
bool hasOverlongExponent (const juce::String& text);
} // namespace untrustedXml
