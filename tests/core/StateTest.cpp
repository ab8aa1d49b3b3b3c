/*
 * Tests the processor's state save and load. save and load wrap getStateInformation and
 * setStateInformation, envelope builds the binary block around XML or raw text, and helpers build
 * a distinctive instance and altered copies of a real saved state. Round-trip tests check that
 * parameters, vary ranges, the vary rate and the program number come back, and that saving again
 * gives identical bytes. Bad-input tests feed broken headers, truncations, hostile or foreign XML,
 * bad UTF-8 and out-of-range values. Each load must leave the saved bytes unchanged or clean every
 * value into range.
 */
#include "core/TesselProcessor.h"
#include "testsupport/VaryProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace
{
// Returns a fresh block on each call, so tests can compare two saves byte for byte.
juce::MemoryBlock save (TesselProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void load (TesselProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// Wraps an XML element in JUCE's binary XML framing, the same framing getXmlFromBinary reads back.
juce::MemoryBlock envelope (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

// A block with the envelope around any text at all.
juce::MemoryBlock envelope (const juce::String& text)
{
    // Writes the framing by hand: a 32-bit header value, the 32-bit length of the UTF-8 text, the
    // text, then one zero byte. Unlike the XML overload it can carry text that is not valid XML.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    const auto utf8 = text.toRawUTF8();
    const auto length = (int) std::strlen (utf8);
    out.writeInt (length);
    out.write (utf8, (size_t) length);
    out.writeByte (0);
    return out.getMemoryBlock();
}

std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

// The plain, denormalised value held for the parameter.
float rawValue (TesselProcessor& processor, const juce::String& id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

// The default is stored normalised, so it is converted to plain units to compare with rawValue.
float defaultOf (TesselProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.apvts.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getDefaultValue());
}

// Every parameter a finite value inside its range, every vary range in
// [0, 0.5], the rate a division.
::testing::AssertionResult everythingInRange (TesselProcessor& processor)
{
    // Every parameter is taken to be a RangedAudioParameter. Both its plain value within [start,
    // end] and its normalised value within [0, 1] must be finite.
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto id = ranged->getParameterID();
        const auto raw = rawValue (processor, id);
        const auto& range = ranged->getNormalisableRange();
        if (! std::isfinite (raw) || raw < range.start || raw > range.end)
            return ::testing::AssertionFailure() << id << " holds " << raw;
        const auto normalised = ranged->getValue();
        if (! std::isfinite (normalised) || normalised < 0.0f || normalised > 1.0f)
            return ::testing::AssertionFailure() << id << " is normalised to " << normalised;
    }
    for (size_t i = 0; i < processor.vary.ranges.size(); ++i)
    {
        const auto range = processor.vary.ranges[i].load();
        // Written as a negated range check so that NaN, for which both comparisons are false, also
        // fails.
        if (! (range >= 0.0f && range <= 0.5f))
            return ::testing::AssertionFailure() << "vary range " << i << " is " << range;
    }
    const auto rate = processor.vary.rateIndex.load();
    // Valid rate indices are 0 to 16 inclusive.
    if (rate < 0 || rate > 16)
        return ::testing::AssertionFailure() << "vary rate " << rate;
    return ::testing::AssertionSuccess();
}

// An instance away from every default, so that a load that changes anything shows.
void makeDistinctive (TesselProcessor& processor)
{
    processor.setCurrentProgram (6);
    processor.setParameterPlain ("smooth", 13.0f);
    processor.setParameterPlain ("mix", 0.71f);
    processor.vary.setRange (5, 0.2f);
    processor.vary.setRange (20, 0.45f);
    processor.vary.setRateIndex (4);
}

// A full state of another instance: program 5 with changes, two ranges, rate 10.
juce::MemoryBlock otherState()
{
    // Other tests depend on these values: "random" loads as 0.83, "freq" as 6, the program as 5
    // and qv_rate as 10.
    TesselProcessor other;
    other.setCurrentProgram (5);
    other.setParameterPlain ("random", 0.83f);
    other.setParameterPlain ("smooth", 2.5f);
    other.setParameterPlain ("freq", 6.0f);
    other.vary.setRange (6, 0.1f);
    other.vary.setRange (25, 0.5f);
    other.vary.setRateIndex (10);
    return save (other);
}

// A real state with one parameter's value attribute replaced by the given text.
juce::MemoryBlock withParamValue (std::initializer_list<std::pair<const char*, const char*>> values)
{
    // Changes the value attribute of every PARAM child whose id matches; EXPECT_TRUE reports an id
    // that the state does not contain.
    auto xml = xmlOf (otherState());
    for (const auto& [id, text] : values)
    {
        bool found = false;
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == id)
            {
                param->setAttribute ("value", text);
                found = true;
            }
        EXPECT_TRUE (found) << id;
    }
    return envelope (*xml);
}

// The text of a real state, with replacements made in it.
juce::String stateText (const std::vector<std::pair<juce::String, juce::String>>& replacements = {})
{
    // A single-line serialisation gives stable text for substring replacement;
    // juce::String::replace changes every occurrence, not just the first.
    auto text = xmlOf (otherState())->toString (juce::XmlElement::TextFormat().singleLine());
    for (const auto& [from, to] : replacements)
    {
        EXPECT_TRUE (text.contains (from)) << from;
        text = text.replace (from, to);
    }
    return text;
}
} // namespace

TEST (State, RoundTripRestoresParametersRangesAndRateAndSavesTheSameBytes)
{
    TesselProcessor source;
    source.setCurrentProgram (7);
    source.setParameterPlain ("mix", 0.42f);
    source.setParameterPlain ("smooth", 12.5f);
    source.setParameterPlain ("freq", 6.0f);
    source.setParameterPlain ("lock", 0.0f);
    source.vary.setRange (5, 0.25f);
    source.vary.setRange (19, 0.1f);
    source.vary.setRateIndex (2);
    // The source differs from defaults in program, three parameters, the lock parameter, two
    // ranges and the rate, so each part of the state is exercised.
    const auto blob = save (source);

    TesselProcessor target;
    load (target, blob);

    for (auto* parameter : source.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();
        // Every parameter must come back exactly, not just within a tolerance.
        EXPECT_EQ (rawValue (target, id), rawValue (source, id)) << id;
    }
    for (size_t i = 0; i < source.vary.ranges.size(); ++i)
        EXPECT_EQ (target.vary.ranges[i].load(), source.vary.ranges[i].load()) << i;
    EXPECT_EQ (target.vary.rateIndex.load(), 2);
    // Two ranges were set to nonzero values, so two are counted as active after the load.
    EXPECT_EQ (target.vary.activeCount.load(), 2);
    EXPECT_EQ (target.getCurrentProgram(), 7) << "the program travels with the state";

    // Saving the loaded instance must reproduce the original bytes, twice in a row.
    EXPECT_EQ (save (target), blob);
    EXPECT_EQ (save (target), blob) << "and again";
    EXPECT_TRUE (everythingInRange (target));
}

TEST (State, VaryRangesAndRateAreSavedInParameterOrderAndRestored)
{
    TesselProcessor processor;
    // Ranges are set in the order 6 then 5, but the saved attributes follow parameter order, so
    // mix comes before feedback.
    processor.vary.setRange (6, 0.3f); // feedback
    processor.vary.setRange (5, 0.25f); // mix
    // Index 0 is set through the probe rather than setRange, then recounted; it must neither be
    // saved nor restored.
    VaryProbe::set (processor.vary.ranges[0], 0.4f); // freq: a choice, never varied
    processor.vary.countActive();
    processor.vary.setRateIndex (10);
    const auto block = save (processor);

    const auto xml = xmlOf (block);
    auto* vary = xml->getChildByName ("VARY");
    ASSERT_NE (vary, nullptr);
    // Three attributes: the two nonzero ranges plus qv_rate. Index 0 and the zero ranges are not
    // written.
    ASSERT_EQ (vary->getNumAttributes(), 3);
    EXPECT_EQ (vary->getAttributeName (0), "mix");
    EXPECT_EQ (vary->getAttributeName (1), "feedback");
    EXPECT_EQ (vary->getAttributeName (2), "qv_rate");
    EXPECT_DOUBLE_EQ (vary->getDoubleAttribute ("mix"), 0.25);
    EXPECT_NEAR (vary->getDoubleAttribute ("feedback"), 0.3, 1.0e-7);
    EXPECT_EQ (vary->getIntAttribute ("qv_rate"), 10);

    TesselProcessor other;
    load (other, block);
    EXPECT_EQ (other.vary.ranges[5].load(), 0.25f);
    EXPECT_EQ (other.vary.ranges[6].load(), 0.3f);
    EXPECT_EQ (other.vary.ranges[0].load(), 0.0f);
    EXPECT_EQ (other.vary.rateIndex.load(), 10);
    EXPECT_EQ (other.vary.activeCount.load(), 2);
}

TEST (State, StateWithoutVaryClearsRangesAndResetsTheRate)
{
    auto xml = xmlOf (otherState());
    // Without a VARY child, the load must zero every range, set the rate to 13 and count no active
    // ranges, while the parameters still load ("random" becomes 0.83).
    xml->deleteAllChildElementsWithTagName ("VARY");

    TesselProcessor processor;
    makeDistinctive (processor);
    load (processor, envelope (*xml));

    for (auto& range : processor.vary.ranges)
        EXPECT_EQ (range.load(), 0.0f);
    EXPECT_EQ (processor.vary.rateIndex.load(), 13);
    EXPECT_EQ (processor.vary.activeCount.load(), 0);
    EXPECT_FLOAT_EQ (rawValue (processor, "random"), 0.83f);
}

TEST (State, SavesAfterLoadingTwoVaryChildrenHoldOneWithTheCurrentRanges)
{
    // Two VARY children: only the first (mix 0.1) is read. The second one's "random" and qv_rate
    // are ignored, so the rate takes the 13 of a state without VARY.
    auto xml = xmlOf (otherState());
    xml->deleteAllChildElementsWithTagName ("VARY");
    auto* first = xml->createNewChildElement ("VARY");
    first->setAttribute ("mix", 0.1);
    auto* second = xml->createNewChildElement ("VARY");
    second->setAttribute ("random", 0.2);
    second->setAttribute ("qv_rate", 3);

    TesselProcessor processor;
    load (processor, envelope (*xml));
    EXPECT_FLOAT_EQ (processor.vary.ranges[5].load(), 0.1f) << "the first VARY child counts";
    EXPECT_EQ (processor.vary.ranges[4].load(), 0.0f);
    EXPECT_EQ (processor.vary.rateIndex.load(), 13);

    processor.vary.setRange (6, 0.3f);

    // Two saves of the same instance must be identical, and neither may repeat the duplicated VARY
    // children.
    const auto once = save (processor);
    const auto twice = save (processor);
    EXPECT_EQ (once, twice);

    const auto saved = xmlOf (twice);
    int varyChildren = 0;
    for (auto* child : saved->getChildWithTagNameIterator ("VARY"))
    {
        juce::ignoreUnused (child);
        ++varyChildren;
    }
    EXPECT_EQ (varyChildren, 1);
    // The single VARY child is the last child and holds only mix and feedback.
    auto* vary = saved->getChildElement (saved->getNumChildElements() - 1);
    ASSERT_TRUE (vary->hasTagName ("VARY"));
    EXPECT_EQ (vary->getNumAttributes(), 2);
    EXPECT_NEAR (vary->getDoubleAttribute ("mix"), 0.1, 1.0e-7);
    EXPECT_NEAR (vary->getDoubleAttribute ("feedback"), 0.3, 1.0e-7);
}

TEST (State, LoadingTakesTheSavedProgramAndLeavesTheCurrentOneWithoutIt)
{
    // The program number comes with the state, so that a host that sends the
    // program again right after a restore finds it current. A state that
    // names no program, or none of ours, leaves the current one alone.
    struct Case
    {
        const char* program; // the root's "program" attribute; null for none
        int expected;
    };

    // "5" and "0" are accepted. A missing attribute, the out-of-range "9" and "-1", the
    // non-integer "2.5", text, and the empty string all keep the current program 7.
    const Case cases[] = {
        { "5", 5 }, { "0", 0 }, { nullptr, 7 }, { "9", 7 }, { "-1", 7 }, { "2.5", 7 }, { "x", 7 }, { "", 7 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.program == nullptr ? "none" : c.program);
        auto xml = xmlOf (otherState());
        // The attribute is removed first so that the null case really names no program.
        xml->removeAttribute ("program");
        if (c.program != nullptr)
            xml->setAttribute ("program", c.program);

        TesselProcessor processor;
        processor.setCurrentProgram (7);
        load (processor, envelope (*xml));
        EXPECT_EQ (processor.getCurrentProgram(), c.expected);
        EXPECT_EQ (processor.apvts.getRawParameterValue ("freq")->load(), 6.0f) << "the values came along";
    }
}

TEST (State, ValuesThatAreNoFiniteNumbersTakeTheDefault)
{
    struct Case
    {
        const char* id;
        const char* text;
    };
    // Each text is non-finite or out of float range: "1e999" and "-1e400" overflow a double, and
    // "1e39" is finite as a double but beyond float's largest value of about 3.4e38.
    const Case cases[] = {
        { "random", "nan" },   { "mix", "inf" },        { "crush_amt", "-inf" },
        { "smooth", "NaN" },   { "feedback", " nan " }, { "freq", "+inf" },
        { "slices", "1e999" }, { "pan_amt", "-1e400" }, { "reverb_chance", "1e39" },
    };

    for (const auto& c : cases)
    {
        TesselProcessor processor;
        makeDistinctive (processor);
        load (processor, withParamValue ({ { c.id, c.text } }));

        // The damaged parameter takes its default, while the others keep the values otherState
        // saved; "random" defaults to 0.5.
        EXPECT_NEAR (rawValue (processor, c.id), defaultOf (processor, c.id), 1.0e-5f) << c.id << " = " << c.text;
        EXPECT_FLOAT_EQ (rawValue (processor, "random"), c.id == juce::String ("random") ? 0.5f : 0.83f) << c.id;
        EXPECT_TRUE (everythingInRange (processor)) << c.id << " = " << c.text;

        // Saved again, the value is a real number.
        const auto saved = xmlOf (save (processor));
        for (auto* param : saved->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == c.id)
            {
                ASSERT_TRUE (param->hasAttribute ("value")) << c.id;
                EXPECT_NEAR (param->getDoubleAttribute ("value"), defaultOf (processor, c.id), 1.0e-5) << c.id;
            }
    }
}

TEST (State, OnlyParamChildrenCanHoldAParameter)
{
    // A foreign child carrying a parameter's ID after the real one would take
    // the parameter over: the parameter state binds the last child with the ID.
    const auto text =
        stateText ({ { "<VARY ", "<FOREIGN id=\"random\" value=\"nan\"/><OTHER id=\"mix\" value=\"0.05\"/>"
                                 "<VARY id=\"feedback\" value=\"0.9\" " } });

    TesselProcessor processor;
    load (processor, envelope (text));
    // The three parameters keep the values otherState saved, so none of the planted ids took
    // effect.
    EXPECT_FLOAT_EQ (rawValue (processor, "random"), 0.83f);
    EXPECT_FLOAT_EQ (rawValue (processor, "mix"), 1.0f);
    EXPECT_FLOAT_EQ (rawValue (processor, "feedback"), 0.0f);
    EXPECT_TRUE (everythingInRange (processor));

    // Changed and saved, each value lives on in its PARAM child.
    processor.setParameterPlain ("feedback", 0.4f);
    TesselProcessor reloaded;
    load (reloaded, save (processor));
    EXPECT_FLOAT_EQ (rawValue (reloaded, "feedback"), 0.4f);
    EXPECT_FLOAT_EQ (rawValue (reloaded, "random"), 0.83f);
}

// JUCE holds a parameter as a normalised float; for a range other than 0..1
// the conversions to and from it do not always invert each other, so a value
// could move by a float step each time a project was loaded and saved again.
TEST (State, AnyLoadedValueSavesAndLoadsAgainUnchanged)
{
    // A fixed seed makes the random values the same on every run.
    juce::Random random (31);
    TesselProcessor reference;

    for (auto* parameter : reference.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const auto id = ranged->getParameterID();
        const auto& range = ranged->getNormalisableRange();

        // "5.1" in "smooth" was one such value; the rest are random, near
        // the ends and anywhere within the range.
        std::vector<double> values { 5.1, range.start, range.end, range.start + 1.0e-6, range.end - 1.0e-6 };
        for (int i = 0; i < 200; ++i)
            values.push_back (range.start + (range.end - range.start) * random.nextDouble());

        for (const auto value : values)
        {
            TesselProcessor first;
            // Each value enters as text with 9 decimal places, so the first load also parses a
            // string rather than taking an exact double.
            load (first, withParamValue ({ { id.toRawUTF8(), juce::String (value, 9).toRawUTF8() } }));
            const auto saved = save (first);

            TesselProcessor second;
            load (second, saved);
            // Normalised values are compared exactly, then the saved bytes, so any drift of a
            // single float step fails.
            ASSERT_EQ (second.apvts.getParameter (id)->getValue(), first.apvts.getParameter (id)->getValue())
                << id << " = " << value;
            ASSERT_EQ (save (second), saved) << id << " = " << value;
        }
    }
}

namespace
{
struct BadState
{
    const char* what;
    std::function<juce::MemoryBlock()> make;
    // rejected: the load must leave the instance's saved bytes unchanged; otherwise the state must
    // load and check runs on the result.
    bool rejected; // else cleaned and loaded
    std::function<void (TesselProcessor&)> check = {}; // for a cleaned state
};

juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (auto v : values)
    {
        // Each int is truncated to its low byte.
        const auto byte = (juce::uint8) v;
        block.append (&byte, 1);
    }
    return block;
}

// The block with a 32-bit little-endian value written at the offset.
juce::MemoryBlock withHeader (juce::MemoryBlock block, int offset, juce::uint32 value)
{
    // Writes value little-endian at the offset; the cases use offset 4, the length field that
    // follows the header value.
    auto* data = static_cast<juce::uint8*> (block.getData()) + offset;
    for (int i = 0; i < 4; ++i)
        data[i] = (juce::uint8) ((value >> (8 * i)) & 0xff);
    return block;
}

// The state of otherState() with raw bytes written over its text where
// `marker` starts, plus `offset`: for encodings a juce::String cannot hold.
juce::MemoryBlock withBytesOver (const char* marker, int offset, std::initializer_list<int> values)
{
    auto b = otherState();
    auto* data = static_cast<juce::uint8*> (b.getData());
    // The text starts after the 8-byte header and excludes the trailing zero byte, hence size - 9.
    // The marker is located in that text, and the overwrite begins at its position plus offset.
    const auto text = juce::String::fromUTF8 ((const char*) data + 8, (int) b.getSize() - 9);
    const auto at = text.indexOf (marker);
    jassert (at >= 0);
    auto* target = data + 8 + at + offset;
    for (auto v : values)
        *target++ = (juce::uint8) v;
    return b;
}

juce::String nested (int depth)
{
    // depth opening <n> tags followed by depth closing ones, so the elements are properly nested.
    juce::String open, close;
    for (int i = 0; i < depth; ++i)
    {
        open << "<n>";
        close << "</n>";
    }
    return open + close;
}

const std::vector<BadState>& badStates()
{
    static const std::vector<BadState> cases {
        { "empty", [] { return juce::MemoryBlock(); }, true },
        { "eight bytes",
          [] {
              // A complete header declaring 5 bytes of text, with no text after it.
              return bytes ({ 0x56, 0x43, 0x32, 0x21, 5, 0, 0, 0 });
          },
          true },
        { "header only, length 0",
          [] {
              // A header declaring length 0, followed only by a zero byte.
              return bytes ({ 0x56, 0x43, 0x32, 0x21, 0, 0, 0, 0, 0 });
          },
          true },
        { "wrong magic",
          []
          {
              auto b = otherState();
              // Only the first header byte is changed; the rest of the real state is intact.
              static_cast<char*> (b.getData())[0] = 0x57;
              return b;
          },
          true },
        { "length 0", [] { return withHeader (otherState(), 4, 0); }, true },
        { "negative length", [] { return withHeader (otherState(), 4, 0x80000000u); }, true },
        { "length -1", [] { return withHeader (otherState(), 4, 0xffffffffu); }, true },
        // More text declared than the block holds: cut short somewhere.
        { "a huge declared size", [] { return withHeader (otherState(), 4, 0x7fffffffu); }, true },
        { "one byte more declared than held",
          []
          {
              auto b = otherState();
              // size - 8 is the number of bytes held after the header; the declared length is one
              // more than that.
              return withHeader (b, 4, (juce::uint32) b.getSize() - 8 + 1);
          },
          true },
        { "a document that stops inside its root's opening tag",
          [] { return envelope (juce::String (R"(<?xml version="1.0" encoding="UTF-8"?> <Tessel darkTheme="1")")); },
          true },
        { "text that is no XML", [] { return envelope (juce::String ("hello, host")); }, true },
        { "binary noise",
          []
          {
              juce::MemoryBlock b = otherState();
              juce::Random random (17);
              auto* data = static_cast<juce::uint8*> (b.getData());
              // Everything after the 8-byte header is overwritten; the header itself stays valid.
              for (size_t i = 8; i < b.getSize(); ++i)
                  data[i] = (juce::uint8) random.nextInt (256);
              return b;
          },
          true },
        { "a foreign root",
          [] {
              return envelope (stateText ({ { "<Tessel ", "<Other " }, { "</Tessel>", "</Other>" } }));
          },
          true },
        { "a root that only starts like ours",
          [] {
              return envelope (stateText ({ { "<Tessel ", "<Tessel2 " }, { "</Tessel>", "</Tessel2>" } }));
          },
          true },
        { "XML of another program", [] { return envelope (juce::String ("<html><body>state</body></html>")); }, true },
        { "a document type with a self-referring entity",
          []
          {
              return envelope (juce::String (R"(<?xml version="1.0"?><!DOCTYPE Tessel [<!ENTITY a "&xa;">]>)")
                               + R"(<Tessel darkTheme="&a;"><PARAM id="mix" value="0.3"/></Tessel>)");
          },
          true },
        { "an entity bomb",
          []
          {
              return envelope (juce::String (R"(<!DOCTYPE Tessel [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;">)")
                               + R"(]><Tessel darkTheme="&b;"/>)");
          },
          true },
        { "elements nested ten thousand deep",
          [] {
              return envelope (stateText ({ { "<VARY ", nested (10000) + "<VARY " } }));
          },
          true },
        { "malformed UTF-8",
          []
          {
              auto b = otherState();
              auto* data = static_cast<juce::uint8*> (b.getData());
              const auto text = juce::String::fromUTF8 ((const char*) data + 8, (int) b.getSize() - 9);
              data[8 + text.indexOf ("0.8299") + 1] = 0xb7; // a lone continuation byte, read by JUCE as '7'
              return b;
          },
          true },
        // JUCE's own check of UTF-8 lets these through; its reader then
        // takes them for other characters. An overlong '2' in a tag name
        // made a parameter load differently once saved and loaded again.
        { "an overlong form in a tag name",
          [] {
              return withBytesOver ("<PARAM id=\"flutter_amt\"", 4, { 0xc0, 0xb2 });
          },
          true },
        { "an overlong three-byte form",
          [] {
              return withBytesOver ("<PARAM id=\"mix\"", 1, { 0xe0, 0x81, 0x90 });
          },
          true },
        { "an encoded surrogate",
          [] {
              return withBytesOver ("<PARAM id=\"mix\"", 1, { 0xed, 0xa0, 0x80 });
          },
          true },
        { "a code point above U+10FFFF",
          [] {
              return withBytesOver ("<PARAM id=\"mix\"", 1, { 0xf4, 0x90, 0x80, 0x80 });
          },
          true },
        { "a UTF-16 text",
          []
          {
              // A header declaring length 12, followed by UTF-16 text with a byte-order mark and a
              // final zero byte.
              auto b = bytes ({ 0x56, 0x43, 0x32, 0x21, 12,  0, 0,   0, 0xff, 0xfe, '<', 0,
                                'T',  0,    'e',  0,    's', 0, '/', 0, '>',  0,    0 });
              return b;
          },
          true },

        { "the zero byte missing",
          []
          {
              auto b = otherState();
              // Dropping only the trailing zero still loads, and the result saves exactly as
              // otherState().
              b.setSize (b.getSize() - 1);
              return b;
          },
          false, [] (TesselProcessor& p) { EXPECT_EQ (save (p), otherState()); } },
        { "VARY values out of range",
          []
          {
              // mix 0.9 must clamp to 0.5 and random -0.3 to 0, lock must stay 0, and qv_rate 40
              // must clamp to 16.
              return envelope (stateText ({ { "<VARY ", R"(<VARY mix="0.9" random="-0.3" lock="0.4" )" },
                                            { "qv_rate=\"10\"", "qv_rate=\"40\"" } }));
          },
          false,
          [] (TesselProcessor& p)
          {
              EXPECT_EQ (p.vary.ranges[5].load(), 0.5f);
              EXPECT_EQ (p.vary.ranges[4].load(), 0.0f);
              EXPECT_EQ (p.vary.ranges[1].load(), 0.0f);
              EXPECT_EQ (p.vary.rateIndex.load(), 16);
          } },
        { "VARY values that are not numbers",
          []
          {
              // nan and "abc" must load as 0, inf as 0.5 (smooth, index 7) and "fast" as rate 0.
              return envelope (stateText ({ { "<VARY ", R"(<VARY mix="nan" random="abc" smooth="inf" )" },
                                            { "qv_rate=\"10\"", "qv_rate=\"fast\"" } }));
          },
          false,
          [] (TesselProcessor& p)
          {
              EXPECT_EQ (p.vary.ranges[5].load(), 0.0f);
              EXPECT_EQ (p.vary.ranges[4].load(), 0.0f);
              EXPECT_EQ (p.vary.ranges[7].load(), 0.5f);
              EXPECT_EQ (p.vary.rateIndex.load(), 0);
          } },
        { "a negative rate",
          [] {
              // A negative rate clamps to 0.
              return envelope (stateText ({ { "qv_rate=\"10\"", "qv_rate=\"-2\"" } }));
          },
          false, [] (TesselProcessor& p) { EXPECT_EQ (p.vary.rateIndex.load(), 0); } },
        { "unknown parameter IDs",
          []
          {
              // PARAM children with an unknown id, an empty id or no id, and a VARY attribute with
              // an unknown name, must all be skipped without creating a parameter.
              return envelope (stateText ({ { "<VARY ", R"(<PARAM id="bogus" value="0.3"/><PARAM id="" value="1"/>)"
                                                        R"(<PARAM value="0.2"/><VARY bogus="0.4" )" } }));
          },
          false,
          [] (TesselProcessor& p)
          {
              EXPECT_EQ (p.apvts.getParameter ("bogus"), nullptr);
              EXPECT_FLOAT_EQ (rawValue (p, "random"), 0.83f);
          } },
        { "parameter values out of range",
          [] {
              // "random" at 5 clamps to its top value of 1.0; "freq" at -40 clamps to 0.
              return withParamValue ({ { "random", "5" }, { "freq", "-40" } });
          },
          false,
          [] (TesselProcessor& p)
          {
              EXPECT_EQ (rawValue (p, "random"), 1.0f);
              EXPECT_EQ (rawValue (p, "freq"), 0.0f);
          } },
        { "parameter values that are text",
          [] {
              // Non-numeric text loads as 0, while nan and inf below take the default of 0.5.
              return withParamValue ({ { "random", "loud" } });
          },
          false, [] (TesselProcessor& p) { EXPECT_EQ (rawValue (p, "random"), 0.0f); } },
        { "a parameter value nan",
          [] {
              return withParamValue ({ { "random", "nan" } });
          },
          false, [] (TesselProcessor& p) { EXPECT_EQ (rawValue (p, "random"), 0.5f); } },
        { "a parameter value inf",
          [] {
              return withParamValue ({ { "random", "inf" } });
          },
          false, [] (TesselProcessor& p) { EXPECT_EQ (rawValue (p, "random"), 0.5f); } },
        { "a foreign child and attribute",
          []
          {
              // An unknown child with its own children and an unknown root attribute are ignored,
              // and the real values still load.
              return envelope (stateText ({ { "<VARY ", R"(<NOTES text="hi"><A/></NOTES><VARY )" },
                                            { "<Tessel ", "<Tessel colour=\"red\" " } }));
          },
          false, [] (TesselProcessor& p) { EXPECT_FLOAT_EQ (rawValue (p, "random"), 0.83f); } },
    };
    return cases;
}
} // namespace

TEST (StateBadInput, EachBadStateIsRejectedOrCleaned)
{
    for (const auto& c : badStates())
    {
        SCOPED_TRACE (c.what);
        TesselProcessor processor;
        // Each case starts from a distinctive instance, so a rejected load that changed anything
        // would show in the saved bytes.
        makeDistinctive (processor);
        const auto before = save (processor);

        const auto block = c.make();
        load (processor, block);

        // Rejected or cleaned, every value must end up finite and in range.
        EXPECT_TRUE (everythingInRange (processor));
        if (c.rejected)
        {
            EXPECT_EQ (save (processor), before) << "a rejected state changes nothing";
        }
        else
        {
            EXPECT_NE (save (processor), before) << "the state was expected to load";
            c.check (processor);
        }
    }
}

TEST (StateBadInput, NullAndNegativeSizesAreIgnored)
{
    TesselProcessor processor;
    makeDistinctive (processor);
    const auto before = save (processor);
    const auto real = otherState();

    // Null data with either size, and real data with negative sizes, must all leave the instance
    // unchanged.
    processor.setStateInformation (nullptr, 0);
    processor.setStateInformation (nullptr, 4096);
    processor.setStateInformation (real.getData(), -1);
    processor.setStateInformation (real.getData(), std::numeric_limits<int>::min());
    EXPECT_EQ (save (processor), before);
}

TEST (StateBadInput, EveryTruncationOfARealStateIsRejected)
{
    const auto real = otherState();
    TesselProcessor processor;
    makeDistinctive (processor);
    const auto before = save (processor);

    // Only the trailing zero byte may go: the text is then still complete.
    for (size_t length = 0; length + 1 < real.getSize(); ++length)
    {
        load (processor, juce::MemoryBlock (real.getData(), length));
        ASSERT_EQ (save (processor), before) << "truncated to " << length << " of " << real.getSize();
    }

    load (processor, juce::MemoryBlock (real.getData(), real.getSize() - 1));
    // With only the zero byte removed, the state loads and saves back as the full original.
    EXPECT_EQ (save (processor), real);
}

TEST (StateBadInput, RandomlyCorruptedStatesNeverBreakTheInstance)
{
    const auto real = otherState();
    juce::Random random (0x5eed);

    for (int run = 0; run < 400; ++run)
    {
        auto block = real;
        auto* data = static_cast<juce::uint8*> (block.getData());
        // One to six byte overwrites per run. About one in ten lands in the 8-byte header; the
        // rest land in the text.
        const auto flips = 1 + random.nextInt (6);
        for (int f = 0; f < flips; ++f)
        {
            // Mostly inside the text, now and then in the header.
            const auto at =
                random.nextInt (10) == 0 ? random.nextInt (8) : 8 + random.nextInt ((int) block.getSize() - 8);
            data[at] = (juce::uint8) random.nextInt (256);
        }

        TesselProcessor processor;
        makeDistinctive (processor);
        load (processor, block);
        // Whether the block was rejected or cleaned, every value must stay in range.
        ASSERT_TRUE (everythingInRange (processor)) << "run " << run;

        // Whatever loaded saves and loads again as it is.
        const auto saved = save (processor);
        TesselProcessor again;
        load (again, saved);
        ASSERT_EQ (save (again), saved) << "run " << run << "\nfirst:  " << xmlOf (saved)->toString()
                                        << "\nsecond: " << xmlOf (save (again))->toString();
    }
}
