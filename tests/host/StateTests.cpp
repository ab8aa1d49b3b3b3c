#include "tests/host/HostReadback.h"

#include <cstring>
#include <map>
#include <string>

namespace
{
constexpr int numPluginParameters = 26;

std::vector<float> pluginValues (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    for (int i = 0; i < numPluginParameters; ++i)
        values.push_back (instance.getHostedParameter (i)->getValue());
    return values;
}

void expectSameValues (const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1.0e-6) << "parameter " << i;
}

std::unique_ptr<juce::XmlElement> pluginXmlOf (juce::AudioPluginInstance& instance)
{
    return hoststate::pluginXml (hosttest::stateOf (instance));
}

// A plug-in blob in JUCE's binary XML envelope, built by hand:
// magic 0x21324356 and the text length little-endian, the text, a zero byte.
juce::MemoryBlock binaryXml (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// The saved XML of an instance with its "VARY" child replaced by one with the
// given attributes, and its root renamed.
juce::MemoryBlock withVary (juce::AudioPluginInstance& instance, const juce::StringPairArray& varyAttributes,
                            const juce::String& rootName = "Tessel")
{
    auto xml = pluginXmlOf (instance);
    EXPECT_NE (xml, nullptr);
    if (xml == nullptr)
        return {};

    if (auto* old = xml->getChildByName ("VARY"))
        xml->removeChildElement (old, true);

    auto* vary = xml->createNewChildElement ("VARY");
    for (const auto& key : varyAttributes.getAllKeys())
        vary->setAttribute (key, varyAttributes[key]);

    xml->setTagName (rootName);
    return hoststate::wrapComponentState (binaryXml (xml->toString (juce::XmlElement::TextFormat().singleLine())));
}

juce::StringPairArray pairs (std::initializer_list<std::pair<const char*, const char*>> list)
{
    juce::StringPairArray result;
    for (const auto& [key, value] : list)
        result.set (key, value);
    return result;
}
} // namespace

TEST (State, AFreshInstanceSavesEverydayChopDarkThemeAndAnEmptyVary)
{
    // What the bundle saves, as the processor wrote it inside the host's
    // state: so a change made while the host sets the instance up shows too.
    auto instance = hosttest::newInstance();
    ASSERT_NE (instance, nullptr);
    const auto block = hoststate::componentState (hosttest::stateOf (*instance));

    // The processor's envelope: "VC2!", the text length, the text on one
    // line, a zero byte. After it comes only the trailer JUCE's VST3 client
    // adds: eight zero bytes, its private data, that data's size and
    // "JUCEPrivateData".
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    const auto envelope = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4) + 9;
    ASSERT_LE (envelope, block.getSize());
    EXPECT_EQ (bytes[envelope - 1], 0);

    const std::string marker = "JUCEPrivateData";
    const auto trailer = block.getSize() - envelope;
    ASSERT_GT (trailer, marker.size() + sizeof (juce::uint64));
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (bytes) + block.getSize() - marker.size(), marker.size()),
               marker);
    juce::uint64 privateSize = 0;
    std::memcpy (&privateSize, bytes + block.getSize() - marker.size() - sizeof (privateSize), sizeof (privateSize));
    EXPECT_EQ (sizeof (privateSize) + juce::ByteOrder::swapIfBigEndian (privateSize) + sizeof (privateSize)
                   + marker.size(),
               trailer)
        << "nothing between the envelope and the client's trailer";

    const juce::String text (juce::CharPointer_UTF8 (reinterpret_cast<const char*> (bytes + 8)));
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_FALSE (text.containsChar ('\r'));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Tessel ")) << text;

    const auto xml = hoststate::pluginXml (block);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Tessel");
    EXPECT_TRUE (xml->getBoolAttribute ("darkTheme"));

    // A PARAM child for each parameter, then VARY, empty.
    ASSERT_EQ (xml->getNumChildElements(), numPluginParameters + 1);
    std::map<juce::String, double> values;
    for (int i = 0; i < numPluginParameters; ++i)
    {
        auto* param = xml->getChildElement (i);
        EXPECT_EQ (param->getTagName(), "PARAM") << i;
        values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");
    }
    EXPECT_EQ (values.size(), (size_t) numPluginParameters) << "each ID once";
    EXPECT_EQ (values["freq"], 3.0);
    EXPECT_EQ (values["length"], 3.0);
    EXPECT_EQ (values["slices"], 4.0);
    EXPECT_EQ (values["lock"], 1.0);
    EXPECT_EQ (values["crush_chance"], 0.0);
    EXPECT_NEAR (values["random"], 0.6, 1.0e-6);
    EXPECT_NEAR (values["pan_amt"], 0.6, 1.0e-6);
    EXPECT_NEAR (values["smooth"], 5.0, 1.0e-6);

    auto* vary = xml->getChildElement (numPluginParameters);
    ASSERT_TRUE (vary->hasTagName ("VARY"));
    EXPECT_EQ (vary->getNumAttributes(), 0);
    EXPECT_EQ (vary->getNumChildElements(), 0);
}

TEST (State, AStateCarriesTheParametersToAnotherInstance)
{
    auto source = hosttest::newInstance();
    auto target = hosttest::newInstance();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (target, nullptr);

    hosttest::chooseProgram (*source, 4);
    hosttest::setPlain (*source, "mix", "0.37");
    hosttest::setPlain (*source, "smooth", "12");
    hosttest::setPlain (*source, "length", "1/2");
    const auto expected = pluginValues (*source);
    const auto blob = hosttest::stateOf (*source);

    hosttest::load (*target, blob);
    expectSameValues (pluginValues (*target), expected);

    // Loading the same blob again, or after a program change, gives the same.
    hosttest::load (*target, blob);
    expectSameValues (pluginValues (*target), expected);

    hosttest::chooseProgram (*target, 8);
    hosttest::load (*target, blob);
    expectSameValues (pluginValues (*target), expected);

    // The loaded values are the processor's, not only the host's view.
    hosttest::load (*target, blob);
    const auto xml = pluginXmlOf (*target);
    ASSERT_NE (xml, nullptr);
    EXPECT_NEAR (xml->getChildByAttribute ("id", "mix")->getDoubleAttribute ("value"), 0.37, 1.0e-5);
}

TEST (State, TheProgramNumberTravelsWithTheState)
{
    auto source = hosttest::newInstance();
    auto target = hosttest::newInstance();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (target, nullptr);

    hosttest::chooseProgram (*source, 5);
    hosttest::load (*target, hosttest::stateOf (*source));

    EXPECT_EQ (target->getCurrentProgram(), 5);
    EXPECT_EQ (hosttest::choiceIndex (*target, "freq"), 5); // "Dusty Loop" values came along
}

TEST (State, LoadedVaryValuesAreClamped)
{
    struct Case
    {
        const char* name;
        juce::StringPairArray given;
        juce::StringPairArray saved; // as a re-save writes it
    };

    const Case cases[] = {
        { "range above the limit", pairs ({ { "random", "0.9" } }), pairs ({ { "random", "0.5" } }) },
        { "rate above the table", pairs ({ { "qv_rate", "40" } }), pairs ({ { "qv_rate", "16" } }) },
        { "negative rate", pairs ({ { "qv_rate", "-2" } }), pairs ({ { "qv_rate", "0" } }) },
        { "the default rate is not written", pairs ({ { "qv_rate", "13" } }), {} },
        { "a range this version does not know is kept", pairs ({ { "newer_knob", "0.3" }, { "feedback", "0.1" } }),
          pairs ({ { "feedback", "0.1" }, { "newer_knob", "0.3" } }) },
        { "no vary at all", {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto instance = hosttest::newInstance();
        ASSERT_NE (instance, nullptr);

        hosttest::load (*instance, withVary (*instance, c.given));
        const auto xml = pluginXmlOf (*instance);
        ASSERT_NE (xml, nullptr);
        auto* vary = xml->getChildByName ("VARY");
        ASSERT_NE (vary, nullptr);

        EXPECT_EQ (vary->getNumAttributes(), c.saved.size());
        for (const auto& key : c.saved.getAllKeys())
            EXPECT_NEAR (vary->getDoubleAttribute (key, -99.0), c.saved[key].getDoubleValue(), 1.0e-6) << key;
    }
}

TEST (State, AProgramChangeClearsTheVaryRanges)
{
    auto instance = hosttest::newInstance();
    ASSERT_NE (instance, nullptr);

    hosttest::load (*instance, withVary (*instance, pairs ({ { "mix", "0.25" }, { "qv_rate", "10" } })));
    hosttest::chooseProgram (*instance, 6);

    const auto xml = pluginXmlOf (*instance);
    ASSERT_NE (xml, nullptr);
    ASSERT_NE (xml->getChildByName ("VARY"), nullptr);
    EXPECT_EQ (xml->getChildByName ("VARY")->getNumAttributes(), 0);
}

TEST (State, TheRootNameIsMatchedIgnoringCaseAndOtherwiseIgnored)
{
    struct Case
    {
        const char* root;
        bool accepted;
    };

    for (const auto& c : { Case { "tessel", true }, Case { "TESSEL", true }, Case { "tEsSeL", true },
                           Case { "Tessle", false }, Case { "Other", false } })
    {
        SCOPED_TRACE (c.root);
        auto source = hosttest::newInstance();
        auto target = hosttest::newInstance();
        auto reference = hosttest::newInstance();
        ASSERT_NE (source, nullptr);
        ASSERT_NE (target, nullptr);
        ASSERT_NE (reference, nullptr);

        hosttest::chooseProgram (*source, 8);
        const auto vary = pairs ({ { "mix", "0.25" }, { "qv_rate", "10" } });
        hosttest::load (*reference, withVary (*source, vary));
        const auto before = hosttest::stateOf (*target);

        hosttest::load (*target, withVary (*source, vary, c.root));

        // Accepted, the state loads as it does under its own name and is
        // saved under that name; refused, it changes nothing.
        EXPECT_EQ (hosttest::choiceIndex (*target, "freq"), c.accepted ? 0 : 3);
        EXPECT_EQ (hosttest::stateOf (*target), c.accepted ? hosttest::stateOf (*reference) : before);
        const auto xml = pluginXmlOf (*target);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "Tessel");
    }
}

TEST (State, MalformedBlobsChangeNothing)
{
    // Bad blobs as the host hands them over, inside its own state and bare;
    // the processor's refusal of every kind is StateBadInput's, in core.
    auto instance = hosttest::newInstance();
    ASSERT_NE (instance, nullptr);
    hosttest::setPlain (*instance, "mix", "0.42");
    const auto before = hosttest::stateOf (*instance);

    const auto validText = hoststate::pluginXml (before)->toString (juce::XmlElement::TextFormat().singleLine());
    auto wrongMagic = binaryXml (validText);
    static_cast<char*> (wrongMagic.getData())[0] = 0x57;
    auto zeroLength = binaryXml (validText);
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);
    auto negativeLength = binaryXml (validText);
    std::memset (static_cast<char*> (negativeLength.getData()) + 4, 0xff, 4);

    struct Case
    {
        const char* name;
        juce::MemoryBlock componentState;
    };

    const Case cases[] = {
        { "eight bytes", juce::MemoryBlock (binaryXml (validText).getData(), 8) },
        { "wrong magic", wrongMagic },
        { "zero length", zeroLength },
        { "negative length", negativeLength },
        { "not XML", binaryXml ("this is <not xml") },
        { "cut short", juce::MemoryBlock (binaryXml (validText).getData(), 100) },
        { "random bytes",
          []
          {
              juce::MemoryBlock block (4096);
              juce::Random random (3);
              random.fillBitsRandomly (block.getData(), block.getSize());
              return block;
          }() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        hosttest::load (*instance, hoststate::wrapComponentState (c.componentState));
        EXPECT_EQ (hosttest::stateOf (*instance), before);
    }

    // Garbage handed to the host itself is ignored too.
    hosttest::load (*instance, juce::MemoryBlock ("junk", 4));
    EXPECT_EQ (hosttest::stateOf (*instance), before);
}

TEST (State, AfterARestoreTheHostReadsExactlyTheRestoredValues)
{
    // A host may leave any parameter at a raw value between its steps; a
    // plug-in checker sets every one at random, restores a state and
    // compares what it restored with what it reads.
    for (int seed = 1; seed <= 8; ++seed)
    {
        SCOPED_TRACE ("seed " + juce::String (seed));
        juce::Random random (seed);

        auto source = hosttest::newInstance();
        auto target = hosttest::newInstance();
        ASSERT_NE (source, nullptr);
        ASSERT_NE (target, nullptr);

        hosttest::chooseProgram (*source, seed % 9);
        for (auto* id : { "mix", "smooth", "feedback", "tape_amt" })
            hostedparams::find (*source, id)->setValueNotifyingHost (random.nextFloat());
        const auto blob = hosttest::stateOf (*source);

        for (int i = 0; i < numPluginParameters; ++i)
            target->getHostedParameter (i)->setValueNotifyingHost (random.nextFloat());

        hosttest::load (*target, blob);
        EXPECT_TRUE (readback::hostReads (*target, readback::ofState (blob)));

        // Saved again, it is the blob that was loaded, each time.
        EXPECT_EQ (hosttest::stateOf (*target), blob);
        EXPECT_EQ (hosttest::stateOf (*target), blob) << "and again";
    }
}

TEST (State, AParameterTheStateDoesNotNameTakesItsDefault)
{
    // An older project may lack a parameter; it loads at the parameter's
    // default, whatever the instance held before, and is saved so.
    auto source = hosttest::newInstance();
    auto target = hosttest::newInstance();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (target, nullptr);

    auto xml = pluginXmlOf (*source);
    ASSERT_NE (xml, nullptr);
    const juce::StringArray missing { "freq", "lock", "mix", "smooth", "crush_amt" };
    for (const auto& id : missing)
        xml->removeChildElement (xml->getChildByAttribute ("id", id), true);

    hosttest::setPlain (*target, "freq", "#6");
    hosttest::setPlain (*target, "lock", "#0");
    hosttest::setPlain (*target, "mix", "0.3");
    hosttest::setPlain (*target, "smooth", "12");
    hosttest::setPlain (*target, "crush_amt", "0.9");

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    hosttest::load (*target, hoststate::wrapComponentState (block));

    const std::vector<readback::Expected> defaults { { "freq", 1.0f / 7.0f, true },
                                                     { "lock", 1.0f, true },
                                                     { "mix", 1.0f, false },
                                                     { "smooth", std::sqrt (4.5f / 19.5f), false },
                                                     { "crush_amt", 0.5f, false } };
    EXPECT_TRUE (readback::hostReads (*target, defaults));

    const auto saved = pluginXmlOf (*target);
    ASSERT_NE (saved, nullptr);
    const double plainDefaults[] = { 1.0, 1.0, 1.0, 5.0, 0.5 };
    for (int i = 0; i < missing.size(); ++i)
    {
        auto* param = saved->getChildByAttribute ("id", missing[i]);
        ASSERT_NE (param, nullptr) << missing[i];
        EXPECT_NEAR (param->getDoubleAttribute ("value"), plainDefaults[i], 1.0e-6) << missing[i];
    }
}

TEST (State, WhatANewerVersionSavedSurvivesASaveHere)
{
    // A project from a newer version, with a knob this version does not know
    // and a vary range on it, opened and saved here and opened again. The
    // vary ranges and rate come through the host's restore, which may set
    // parameters of its own meanwhile.
    auto first = hosttest::newInstance();
    auto second = hosttest::newInstance();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    auto xml = pluginXmlOf (*first);
    ASSERT_NE (xml, nullptr);
    auto* newer = xml->createNewChildElement ("PARAM");
    newer->setAttribute ("id", "newer_knob");
    newer->setAttribute ("value", 0.7);
    if (auto* old = xml->getChildByName ("VARY"))
        xml->removeChildElement (old, true);
    auto* vary = xml->createNewChildElement ("VARY");
    vary->setAttribute ("mix", 0.25);
    vary->setAttribute ("newer_knob", 0.125);
    vary->setAttribute ("qv_rate", 10);

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    hosttest::load (*first, hoststate::wrapComponentState (block));
    hosttest::load (*second, hosttest::stateOf (*first));

    for (auto* instance : { first.get(), second.get() })
    {
        const auto saved = pluginXmlOf (*instance);
        ASSERT_NE (saved, nullptr);

        auto* param = saved->getChildByAttribute ("id", "newer_knob");
        ASSERT_NE (param, nullptr);
        EXPECT_DOUBLE_EQ (param->getDoubleAttribute ("value"), 0.7);

        auto* savedVary = saved->getChildByName ("VARY");
        ASSERT_NE (savedVary, nullptr);
        EXPECT_DOUBLE_EQ (savedVary->getDoubleAttribute ("newer_knob"), 0.125);
        EXPECT_DOUBLE_EQ (savedVary->getDoubleAttribute ("mix"), 0.25);
        EXPECT_EQ (savedVary->getIntAttribute ("qv_rate"), 10);
        EXPECT_EQ (savedVary->getNumAttributes(), 3);

        // Exactly one VARY, the last child.
        int varyCount = 0;
        for (auto* child : saved->getChildIterator())
            varyCount += child->hasTagName ("VARY") ? 1 : 0;
        EXPECT_EQ (varyCount, 1);
        EXPECT_EQ (savedVary, saved->getChildElement (saved->getNumChildElements() - 1));
    }

    // The second instance saves what the first one saved, byte for byte.
    EXPECT_EQ (hosttest::stateOf (*second), hosttest::stateOf (*first));
}

namespace
{
// A component state as JUCE's VST3 client writes it, put together by hand:
// the processor's part, eight bytes that should be zero, the private data,
// the size the trailer claims for it and the trailer's magic.
struct Trailer
{
    juce::MemoryBlock privateData;
    juce::uint64 claimedSize = 0;
    juce::uint64 marker = 0;

    juce::MemoryBlock after (const juce::MemoryBlock& processorPart) const
    {
        juce::MemoryOutputStream out;
        out.write (processorPart.getData(), processorPart.getSize());
        out.writeInt64 ((juce::int64) marker);
        out.write (privateData.getData(), privateData.getSize());
        out.writeInt64 ((juce::int64) claimedSize);
        out << "JUCEPrivateData";
        return out.getMemoryBlock();
    }
};

juce::MemoryBlock treeBytes (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

juce::ValueTree privateTree (const juce::var& bypass)
{
    juce::ValueTree tree ("JUCEPrivateData");
    tree.setProperty ("Bypass", bypass, nullptr);
    return tree;
}

Trailer honestTrailer (const juce::MemoryBlock& privateData)
{
    return { privateData, (juce::uint64) privateData.getSize(), 0 };
}

// The processor's part of a component state: its envelope, as far as its
// own length says.
juce::MemoryBlock processorPartOf (const juce::MemoryBlock& componentState)
{
    const auto* bytes = static_cast<const char*> (componentState.getData());
    const auto length = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4) + 9;
    return juce::MemoryBlock (bytes, juce::jmin (length, componentState.getSize()));
}

bool isBypassed (juce::AudioPluginInstance& instance)
{
    auto* bypass = instance.getBypassParameter();
    return bypass != nullptr && bypass->getValue() >= 0.5f;
}
} // namespace

TEST (State, ADamagedTrailerIsRefusedAndTheInstanceKeepsItsState)
{
    // A project saved with other settings, its trailer damaged as a bad disk
    // or a cut file leaves it: every such state is refused whole, and the
    // instance goes on with the state it had.
    auto donor = hosttest::newInstance();
    ASSERT_NE (donor, nullptr);
    hosttest::chooseProgram (*donor, 6);
    hosttest::setPlain (*donor, "mix", "0.77");
    const auto processorPart = processorPartOf (hoststate::componentState (hosttest::stateOf (*donor)));
    const auto tree = treeBytes (privateTree (false));
    const auto size = (juce::uint64) tree.getSize();

    auto cutTree = tree;
    cutTree.setSize (tree.getSize() - 1);
    auto unterminatedType = tree;
    std::memset (unterminatedType.getData(), 'x', tree.getSize());

    juce::ValueTree nested ("JUCEPrivateData");
    auto deepest = nested;
    for (int depth = 0; depth < 100; ++depth)
    {
        juce::ValueTree next ("level");
        deepest.appendChild (next, nullptr);
        deepest = next;
    }

    // A count of children far beyond the bytes that follow it.
    juce::MemoryOutputStream manyChildren;
    manyChildren << "JUCEPrivateData";
    manyChildren.writeByte (0);
    manyChildren.writeCompressedInt (0);
    manyChildren.writeCompressedInt (0x7fffffff);

    juce::ValueTree other ("SomethingElse");
    other.setProperty ("Bypass", false, nullptr);

    struct Case
    {
        const char* name;
        Trailer trailer;
    };
    const Case refused[] = {
        { "the size points past the end", { tree, size + 4096, 0 } },
        { "the size is 0", { tree, 0, 0 } },
        { "the size is just short", { tree, size - 1, 0 } },
        { "the size is one too long", { tree, size + 1, 0 } },
        { "the size is 2^63", { tree, (juce::uint64) 1 << 63, 0 } },
        { "the size is 2^64 - 1", { tree, ~(juce::uint64) 0, 0 } },
        { "the zero bytes are not zero", { tree, size, 1 } },
        { "the tree is cut short", honestTrailer (cutTree) },
        { "the tree's type never ends", honestTrailer (unterminatedType) },
        { "the tree claims 2^31 children", honestTrailer (manyChildren.getMemoryBlock()) },
        { "the tree nests 100 deep", honestTrailer (treeBytes (nested)) },
        { "the tree is another one", honestTrailer (treeBytes (other)) },
        { "the bypass is a text", honestTrailer (treeBytes (privateTree ("yes"))) },
        { "the bypass is 2", honestTrailer (treeBytes (privateTree (2))) },
    };

    auto instance = hosttest::newInstance (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    hosttest::setPlain (*instance, "mix", "0.42");
    const auto before = hosttest::stateOf (*instance);

    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.name);
        hosttest::load (*instance, hoststate::wrapComponentState (c.trailer.after (processorPart)));
        EXPECT_EQ (hosttest::stateOf (*instance), before);
        EXPECT_FALSE (isBypassed (*instance));
    }

    // It still plays.
    instance->prepareToPlay (48000.0, 512);
    TransportPlayHead playHead (48000.0, 120.0);
    const auto output = renderThrough (*instance, hosttest::noise (2, 24000), playHead, { 512 });
    EXPECT_TRUE (isFinite (output));
    EXPECT_GT (output.getMagnitude (0, output.getNumSamples()), 0.01f);
    instance->releaseResources();

    // The same parts, put together as the client writes them, load; so does
    // a trailer with no private data, which a processor with a bypass
    // parameter of its own leaves, and one that turns the bypass on.
    struct Accepted
    {
        const char* name;
        Trailer trailer;
        bool bypassed;
    };
    const Accepted accepted[] = {
        { "as the client writes it", honestTrailer (tree), false },
        { "no private data", honestTrailer ({}), false },
        { "bypassed", honestTrailer (treeBytes (privateTree (true))), true },
        { "bypassed, as an int", honestTrailer (treeBytes (privateTree (1))), true },
    };
    for (const auto& c : accepted)
    {
        SCOPED_TRACE (c.name);
        hosttest::setPlain (*instance, "mix", "0.42");
        hosttest::load (*instance, hoststate::wrapComponentState (c.trailer.after (processorPart)));
        EXPECT_NEAR (hosttest::plainValue (*instance, "mix", 0.0, 1.0), 0.77, 1.0e-5);
        EXPECT_EQ (isBypassed (*instance), c.bypassed);
    }
}
