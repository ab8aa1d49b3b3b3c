#include "HostTestSupport.h"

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
    auto instance = hosttest::newInstance();
    ASSERT_NE (instance, nullptr);

    const auto xml = pluginXmlOf (*instance);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Tessel");
    EXPECT_TRUE (xml->getBoolAttribute ("darkTheme"));

    struct Case
    {
        const char* id;
        double value;
    };
    for (const auto& c : { Case { "freq", 3 }, Case { "lock", 1 }, Case { "slices", 4 }, Case { "random", 0.6 },
                           Case { "smooth", 5 }, Case { "pan_amt", 0.6 }, Case { "crush_chance", 0 } })
    {
        auto* param = xml->getChildByAttribute ("id", c.id);
        ASSERT_NE (param, nullptr) << c.id;
        EXPECT_EQ (param->getTagName(), "PARAM");
        EXPECT_NEAR (param->getDoubleAttribute ("value"), c.value, 1.0e-5) << c.id;
    }

    auto* vary = xml->getChildByName ("VARY");
    ASSERT_NE (vary, nullptr);
    EXPECT_EQ (vary, xml->getChildElement (xml->getNumChildElements() - 1));
    EXPECT_EQ (vary->getNumAttributes(), 0);
    EXPECT_EQ (xml->getNumChildElements(), numPluginParameters + 1);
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

TEST (State, ASaveAfterALoadGivesTheBlobThatWasLoaded)
{
    auto source = hosttest::newInstance();
    auto target = hosttest::newInstance();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (target, nullptr);

    hosttest::chooseProgram (*source, 2);
    hosttest::setPlain (*source, "feedback", "0.5");
    const auto blob = hosttest::stateOf (*source);

    hosttest::load (*target, blob);
    EXPECT_EQ (hosttest::stateOf (*target), blob);
    EXPECT_EQ (hosttest::stateOf (*target), blob);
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

TEST (State, VaryRangesAndRateTravelThroughTheState)
{
    auto instance = hosttest::newInstance();
    auto second = hosttest::newInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_NE (second, nullptr);

    hosttest::load (*instance, withVary (*instance, pairs ({ { "mix", "0.25" }, { "qv_rate", "10" } })));

    const auto saved = hosttest::stateOf (*instance);
    auto xml = hoststate::pluginXml (saved);
    ASSERT_NE (xml, nullptr);

    auto* vary = xml->getChildByName ("VARY");
    ASSERT_NE (vary, nullptr);
    EXPECT_DOUBLE_EQ (vary->getDoubleAttribute ("mix"), 0.25);
    EXPECT_EQ (vary->getIntAttribute ("qv_rate"), 10);
    EXPECT_EQ (vary->getNumAttributes(), 2);

    // Exactly one "VARY", the last child, also after saving twice.
    int varyCount = 0;
    for (auto* child : xml->getChildIterator())
        varyCount += child->hasTagName ("VARY") ? 1 : 0;
    EXPECT_EQ (varyCount, 1);
    EXPECT_EQ (vary, xml->getChildElement (xml->getNumChildElements() - 1));

    // A second instance loading the re-saved state holds the same ranges.
    hosttest::load (*second, saved);
    EXPECT_EQ (hosttest::stateOf (*second), saved);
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
        { "unknown names are dropped", pairs ({ { "nonsense", "0.3" }, { "feedback", "0.1" } }),
          pairs ({ { "feedback", "0.1" } }) },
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

    for (const auto& c :
         { Case { "tessel", true }, Case { "TESSEL", true }, Case { "Tessle", false }, Case { "Other", false } })
    {
        SCOPED_TRACE (c.root);
        auto source = hosttest::newInstance();
        auto target = hosttest::newInstance();
        ASSERT_NE (source, nullptr);
        ASSERT_NE (target, nullptr);

        hosttest::chooseProgram (*source, 8);
        const auto blob = withVary (*source, pairs ({ { "mix", "0.25" } }), c.root);
        hosttest::load (*target, blob);

        EXPECT_EQ (hosttest::choiceIndex (*target, "freq"), c.accepted ? 0 : 3);
        const auto xml = pluginXmlOf (*target);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getChildByName ("VARY")->hasAttribute ("mix"), c.accepted);
    }
}

TEST (State, MalformedBlobsChangeNothing)
{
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
