#include "core/UntrustedXml.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>

// Feeds arbitrary bytes to untrustedXml::parse as text from outside. Whatever
// it accepts must keep its promises: no element nested deeper than the limit,
// no attribute twice in one tag, every attribute value and text that it does
// not flag as an overlong exponent converts to a number, and the document
// written out is accepted again and writes the same text.
namespace
{
constexpr int depthLimit = 32;

[[noreturn]] void fail (const char* what, const juce::String& detail = {})
{
    std::fprintf (stderr, "xml fuzzer: %s %s\n", what, detail.toRawUTF8());
    std::abort();
}

// Converted under the sanitizers, where an overflow would be reported.
void convert (const juce::String& text)
{
    if (! untrustedXml::hasOverlongExponent (text))
        juce::ignoreUnused (text.getDoubleValue());
}

void check (const juce::XmlElement& element, int depth)
{
    if (depth > depthLimit)
        fail ("an element nested deeper than the limit");

    if (element.isTextElement())
    {
        convert (element.getText());
        return;
    }

    std::set<juce::String> names;
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        if (! names.insert (element.getAttributeName (i)).second)
            fail ("a repeated attribute:", element.getAttributeName (i));
        convert (element.getAttributeValue (i));
    }

    for (auto* child : element.getChildIterator())
        check (*child, child->isTextElement() ? depth : depth + 1);
}

// In JUCE's default layout: its single-line writer hands a null line ending to
// strlen for an element that follows text and holds children (undefined
// behaviour). States never hold text, so only this harness could meet it.
juce::String written (const juce::XmlElement& xml) { return xml.toString(); }

// Whether any element holds text. JUCE's writer lays text out again (it
// indents what follows it), so a document with text may read back with other
// text; states never hold any, and the loader reads attributes only.
bool holdsText (const juce::XmlElement& element)
{
    for (auto* child : element.getChildIterator())
        if (child->isTextElement() || holdsText (*child))
            return true;
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    const auto xml = untrustedXml::parse (reinterpret_cast<const char*> (data), (int) size, depthLimit);
    if (xml == nullptr)
        return 0;

    check (*xml, 1);

    // The round trip is what a saved state goes through: documents of
    // elements and attributes alone.
    if (holdsText (*xml))
        return 0;

    const auto text = written (*xml);
    const auto utf8 = text.toUTF8();
    const auto again = untrustedXml::parse (utf8.getAddress(), (int) utf8.sizeInBytes() - 1, depthLimit);
    if (again == nullptr)
        fail ("an accepted document, written out, is refused:", text);
    if (written (*again) != text)
        fail ("an accepted document, written out, reads back differently:", text);

    return 0;
}
