#include "core/UntrustedXml.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int depthLimit = 32;

std::unique_ptr<juce::XmlElement> parse (const std::string& bytes, int maximumDepth = depthLimit)
{
    return untrustedXml::parse (bytes.data(), (int) bytes.size(), maximumDepth);
}

juce::String written (const juce::XmlElement& xml)
{
    return xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// `depth` elements, each inside the one before, with `inner` in the deepest.
std::string nested (int depth, const std::string& inner = {})
{
    std::string open, close;
    for (int i = 0; i < depth; ++i)
    {
        open += "<n>";
        close += "</n>";
    }
    return open + inner + close;
}

// `count` elements side by side, each with one inside it.
std::string siblings (int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += nested (2);
    return text;
}

// A small document of two levels with a number in it, and the same document
// with the given bytes in place of "0.25".
const std::string document = R"(<?xml version="1.0" encoding="UTF-8"?> <root a="1"><item id="x" value="0.25"/></root>)";

std::string withBytesForTheValue (const std::string& bytes)
{
    auto text = document;
    return text.replace (text.find ("0.25"), 4, bytes);
}
} // namespace

TEST (UntrustedXml, RefusesEachUnsafeOrDamagedText)
{
    struct Case
    {
        const char* what;
        std::string text;
    };

    const Case cases[] = {
        { "an empty text", "" },
        { "text that is no XML", "hello, host" },
        { "a document that stops inside its root's opening tag", R"(<?xml version="1.0"?> <root a="1")" },
        { "a document type with a self-referring entity",
          R"(<?xml version="1.0"?><!DOCTYPE root [<!ENTITY a "&a;">]><root b="&a;"/>)" },
        { "an entity bomb", R"(<!DOCTYPE root [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;">]><root c="&b;"/>)" },
        { "a document type without entities", R"(<!DOCTYPE root SYSTEM "root.dtd"><root/>)" },
        { "a document type in lower case", R"(<!doctype root [<!ENTITY a "b">]><root/>)" },
        { "an entity definition alone", R"(<root><!ENTITY a "b"></root>)" },
        // JUCE's parser never returned from the first of these.
        { "a processing instruction that text follows inside an element", "<root><a><?x?>text</a></root>" },
        { "a processing instruction between texts", "<root>one<?x y?> two</root>" },
        { "a processing instruction inside an element", "<root><?x?><a/></root>" },
        { "a processing instruction after the root", "<root/><?x?>" },
        { "one behind a declaration that quotes a comment opener",
          "<?xml version=\"1.0\" encoding=\"<!--\"?><root><?x?>text</root><!-- -->" },
        { "a declaration that never ends", "<?xml version=\"1.0\" <root/>" },
        { "elements nested ten thousand deep", "<root>" + nested (10000) + "</root>" },
        { "one element deeper than the limit", nested (depthLimit + 1) },
        { "one element deeper than the limit behind a quoted '/>'", nested (depthLimit, R"(<a t="/>">x</a>)") },
        { "binary noise", "<\x01\x9c\xfe\x10>" },
        // JUCE's own UTF-8 check lets the overlong forms and the surrogate
        // through; its reader then takes them for other characters.
        { "a lone continuation byte", withBytesForTheValue ("0.2\xb7") },
        { "an overlong two-byte form", withBytesForTheValue ("\xc0\xb2") },
        { "an overlong three-byte form", withBytesForTheValue ("\xe0\x81\x90") },
        { "an encoded surrogate", withBytesForTheValue ("\xed\xa0\x80") },
        { "a code point above U+10FFFF", withBytesForTheValue ("\xf4\x90\x80\x80") },
        { "a sequence cut short", withBytesForTheValue ("\xe2\x82") },
        { "a UTF-16 text", std::string ("\xff\xfe<\0r\0/\0>\0", 10) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parse (c.text), nullptr) << c.what;

    EXPECT_EQ (untrustedXml::parse (nullptr, 16, depthLimit), nullptr);
    EXPECT_EQ (untrustedXml::parse (document.data(), 0, depthLimit), nullptr);
    EXPECT_EQ (untrustedXml::parse (document.data(), -1, depthLimit), nullptr);
}

TEST (UntrustedXml, RefusesEveryTruncationOfADocument)
{
    for (size_t length = 0; length < document.size(); ++length)
        ASSERT_EQ (untrustedXml::parse (document.data(), (int) length, depthLimit), nullptr)
            << "cut to " << document.substr (0, length);

    ASSERT_NE (parse (document), nullptr);
}

TEST (UntrustedXml, AcceptsWhatNestsWithinTheLimit)
{
    struct Case
    {
        const char* what;
        std::string text;
    };

    // The depth counts open elements only: closed siblings, self-closing
    // tags, a '>' inside a quoted value, comments and declarations add none.
    const Case cases[] = {
        { "nesting at the limit", nested (depthLimit) },
        { "more siblings than the limit", "<root>" + siblings (2 * depthLimit) + "</root>" },
        { "self-closing elements at the limit", nested (depthLimit - 1, "<a/><a b='/'/><a />") },
        { "a '>' inside a quoted value at the limit", nested (depthLimit - 1, R"(<a t="x>y"/><a u='>'/>)") },
        { "comments and processing instructions before the root",
          R"(<?xml version="1.0"?><!-- a <note> --><?other x?><!-- <?more?> --><root/>)" },
        { "a comment at the limit", nested (depthLimit, "<!-- a note --><!-- another -->") },
        { "a multi-byte character", "<root a=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5\"/>" },
    };

    for (const auto& c : cases)
        EXPECT_NE (parse (c.text), nullptr) << c.what << ": " << c.text;

    EXPECT_NE (parse (nested (40), 40), nullptr) << "the limit is the caller's";
    EXPECT_EQ (parse (nested (41), 40), nullptr);
}

TEST (UntrustedXml, ReadsTheTextUpToAZeroByte)
{
    // The state envelope ends its text with a zero byte; what follows it is
    // not part of the document.
    const auto xml = parse (std::string ("<root a=\"1\"/>\0<other/>", 22));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (written (*xml), "<root a=\"1\"/>");

    EXPECT_EQ (parse (std::string ("<root a=\"1\"\0/>", 14)), nullptr) << "cut short at the zero byte";
}

TEST (UntrustedXml, AnAttributeATagRepeatsKeepsItsFirstValue)
{
    // Found by the state fuzzer: JUCE's parser keeps every copy, and a reader
    // of the first and a writer of the last turned one value into another.
    struct Case
    {
        const char* text;
        const char* expected;
    };

    const Case cases[] = {
        { R"(<root a="1" b="2" a="3"/>)", R"(<root a="1" b="2"/>)" },
        { R"(<root><item id="x" value="0.4" note="n" value="0.2"/></root>)",
          R"(<root><item id="x" value="0.4" note="n"/></root>)" },
        { R"(<root><item id="mix" value="0.7" id="random"/><v m="0.1" m="0.5" m="0.9"/></root>)",
          R"(<root><item id="mix" value="0.7"/><v m="0.1"/></root>)" },
        { R"(<root r="" r="full"><a><b deep="1" deep="2"/></a></root>)", R"(<root r=""><a><b deep="1"/></a></root>)" },
        { R"(<root a="1" b="2"><c d="3"/></root>)", R"(<root a="1" b="2"><c d="3"/></root>)" },
    };

    for (const auto& c : cases)
    {
        const auto xml = parse (c.text);
        ASSERT_NE (xml, nullptr) << c.text;
        EXPECT_EQ (written (*xml), c.expected) << c.text;
    }
}

TEST (UntrustedXml, FindsExponentsTooLongToConvert)
{
    struct Case
    {
        const char* text;
        bool overlong;
    };

    // The first five overflowed JUCE's conversion in saved states.
    const Case cases[] = {
        { "1e99999999999", true },
        { "-5E+00000000001234567890", true },
        { "2.5e-123456789012", true },
        { "0.3e99999999999", true },
        { "1e12345678901", true },
        { "1e1234567890", true },
        { "7 and 1E-1234567890", true },
        { "1e123456789", false },
        { "1e-000000000000000123456789", false },
        { "0.5", false },
        { "-1e400", false },
        { "1e", false },
        { "e+", false },
        { "", false },
        { "nan", false },
        { "value", false },
    };

    for (const auto& c : cases)
    {
        const juce::String text (c.text);
        EXPECT_EQ (untrustedXml::hasOverlongExponent (text), c.overlong) << c.text;

        // What it lets through converts (under the sanitizers, without
        // undefined behaviour).
        if (! c.overlong)
            juce::ignoreUnused (text.getDoubleValue());
    }
}
