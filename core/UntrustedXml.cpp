#include "core/UntrustedXml.h"

#include "common/utf8/Utf8.h"

#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace untrustedXml
{
namespace
{
// The deepest element nesting of an XML text, counted generously: every tag
// that is opened and not closed counts, quoted attribute values are skipped.
int elementDepth (const juce::String& text)
{
    int depth = 0, deepest = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        if (p.getAndAdvance() != '<')
            continue;

        const auto next = *p;
        if (next == '/')
        {
            --depth;
            continue;
        }
        if (next == '?' || next == '!')
            continue;

        deepest = juce::jmax (deepest, ++depth);

        juce::juce_wchar quote = 0, previous = 0;
        while (! p.isEmpty())
        {
            const auto c = p.getAndAdvance();
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                if (previous == '/')
                    --depth;
                break;
            }
            previous = c;
        }
    }

    return deepest;
}

// JUCE's parser loops forever on a processing instruction inside an element
// when text follows it: it skips the instruction to find text, then goes back
// to read the text from where it started, the instruction. No writer puts one
// after the declaration, so any that comes once the root has begun is refused.
// The markup looked for is ASCII, so the UTF-8 bytes are searched as they are.
bool hasProcessingInstructionInsideTheRoot (std::string_view text)
{
    for (auto at = text.find ('<'); at != std::string_view::npos; at = text.find ('<', at + 1))
    {
        const auto rest = text.substr (at);
        if (rest.starts_with ("<!--"))
        {
            at = text.find ("-->", at + 4);
            if (at == std::string_view::npos)
                return false;
            continue;
        }

        // The declaration and other instructions come first, each skipped
        // whole: what looks like markup inside one (a "<!--" in a quoted
        // value) is not. One that never ends is refused.
        if (rest.starts_with ("<?"))
        {
            at = text.find ("?>", at + 2);
            if (at == std::string_view::npos)
                return true;
            continue;
        }

        // A document type comes first too.
        if (rest.starts_with ("<!"))
            continue;

        return text.find ("<?", at) != std::string_view::npos;
    }
    return false;
}

bool isSafeToParse (const juce::String& text, int maximumDepth)
{
    // A document that stops before its root is closed is cut short.
    if (! text.trimEnd().endsWithChar ('>'))
        return false;

    return ! text.containsIgnoreCase ("<!DOCTYPE") && ! text.containsIgnoreCase ("<!ENTITY")
           && ! hasProcessingInstructionInsideTheRoot (text.toRawUTF8()) && elementDepth (text) <= maximumDepth;
}

// JUCE's parser keeps an attribute that a start tag repeats: a reader that
// takes the first and a writer that writes the last would turn a loaded value
// into another one. Only the first is kept. The depth is limited before this.
void dropRepeatedAttributes (juce::XmlElement& element)
{
    std::set<juce::String> seen;
    std::vector<std::pair<juce::String, juce::String>> firsts;

    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (const auto name = element.getAttributeName (i); seen.insert (name).second)
            firsts.emplace_back (name, element.getAttributeValue (i));

    if ((int) firsts.size() < element.getNumAttributes())
    {
        element.removeAllAttributes();
        for (const auto& [name, value] : firsts)
            element.setAttribute (name, value);
    }

    for (auto* child : element.getChildIterator())
        dropRepeatedAttributes (*child);
}
} // namespace

std::unique_ptr<juce::XmlElement> parse (const char* text, int lengthInBytes, int maximumDepth)
{
    if (text == nullptr || lengthInBytes <= 0)
        return {};

    // JUCE reads a malformed sequence as some other character, so a damaged
    // text could load as values that save differently.
    if (! utf8::isWellFormed (text, lengthInBytes))
        return {};

    const auto string = juce::String::fromUTF8 (text, lengthInBytes);
    if (string.isEmpty() || ! isSafeToParse (string, maximumDepth))
        return {};

    auto xml = juce::parseXML (string);
    if (xml != nullptr)
        dropRepeatedAttributes (*xml);
    return xml;
}

bool hasOverlongExponent (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c != 'e' && c != 'E')
            continue;

        if (*p == '+' || *p == '-')
            ++p;
        while (*p == '0')
            ++p;

        int digits = 0;
        while (p.isDigit())
        {
            ++p;
            if (++digits > 9)
                return true;
        }
    }
    return false;
}
} // namespace untrustedXml
