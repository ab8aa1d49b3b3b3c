/*
 * Checks, through the built bundle, that hosts see one plug-in with a fixed identity: the
 * description a scan gives, the unique ID derived from the class words, what an instance reports,
 * and the raw factory data with its two classes. The expected class IDs are kept as four 32-bit
 * words each, shared by the factory and ID tests. The factory tests read the bundle through
 * readFactory, then compare its classes as words and byte by byte, and finally ask the factory to
 * create each class and one it does not have.
 */
#include "tests/host/HostTestSupport.h"
#include "tools/host/PluginFactoryInfo.h"

namespace
{
// Packs four characters into one word, the first in the most significant byte: "ABCD" gives
// 0x41424344. The array's fifth element is the terminator and is not used.
constexpr juce::uint32 fourCC (const char (&code)[5])
{
    return (juce::uint32) code[0] << 24 | (juce::uint32) code[1] << 16 | (juce::uint32) code[2] << 8
           | (juce::uint32) code[3];
}

// The component and controller IDs share their first, third and fourth words and differ only in
// the second, so one changed bit elsewhere cannot turn one into the other.
const std::array<juce::uint32, 4> componentWords { 0xABCDEF01u, 0x9182FAEBu, fourCC ("Nrvn"), fourCC ("Tssl") };
const std::array<juce::uint32, 4> controllerWords { 0xABCDEF01u, 0x1234ABCDu, fourCC ("Nrvn"), fourCC ("Tssl") };

// A failed read records a test failure but still returns the default info, so every caller asserts
// on the class count before it indexes classes.
FactoryInfo readFactory()
{
    FactoryInfo info;
    juce::String error;
    EXPECT_TRUE (readFactoryInfo (hosttest::bundle(), info, error)) << error;
    return info;
}
} // namespace

TEST (Identity, TheBundleOffersOneEffectUnderItsName)
{
    PluginLoader loader (hosttest::bundle());
    juce::String error;
    // The scan must succeed and find exactly one description before getFirst is dereferenced.
    ASSERT_TRUE (loader.scan (error)) << error;
    ASSERT_EQ (loader.getDescriptions().size(), 1);

    const auto& description = *loader.getDescriptions().getFirst();
    EXPECT_EQ (description.name, "Norvane Ondrel");
    EXPECT_EQ (description.manufacturerName, "Norvane Audio");
    EXPECT_EQ (description.category, "Fx|Delay");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST (Identity, HostsFindThePluginByTheIdOfItsClassWords)
{
    // JUCE's hosting keys a plug-in by a hash of the class identifier's four
    // words; saved projects find the plug-in again by this number.
    juce::uint32 expected = 0;
    // Unsigned arithmetic wraps modulo 2^32, the same width as the cast of uniqueId below.
    for (auto word : componentWords)
        expected = expected * 31 + word;

    PluginLoader loader (hosttest::bundle());
    juce::String error;
    ASSERT_TRUE (loader.scan (error)) << error;
    EXPECT_EQ ((juce::uint32) loader.getDescriptions().getFirst()->uniqueId, expected);
}

TEST (Identity, AnInstanceNamesItselfAndTakesNoMidi)
{
    auto instance = hosttest::newInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "Norvane Ondrel");
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_DOUBLE_EQ (instance->getTailLengthSeconds(), 3.0);
    EXPECT_EQ (instance->getLatencySamples(), 0);
}

TEST (Identity, TheFactoryListsTheComponentThenTheController)
{
    const auto info = readFactory();
    EXPECT_EQ (info.vendor, "Norvane Audio");
    EXPECT_EQ (info.url, "");
    EXPECT_EQ (info.email, "");
    EXPECT_EQ (info.flags, 16); // the SDK's Unicode flag
    EXPECT_TRUE (info.hasFactory2);
    EXPECT_TRUE (info.hasFactory3);

    // Asserted rather than expected, because the checks below index both classes.
    ASSERT_EQ (info.classes.size(), 2u);
    EXPECT_EQ (info.classes[0].category, "Audio Module Class");
    EXPECT_EQ (info.classes[1].category, "Component Controller Class");
    EXPECT_EQ (classIdWords (info.classes[0].classId), componentWords);
    EXPECT_EQ (classIdWords (info.classes[1].classId), controllerWords);

    for (const auto& entry : info.classes)
    {
        SCOPED_TRACE (entry.category);
        EXPECT_EQ (entry.name, "Norvane Ondrel");
        EXPECT_EQ (entry.cardinality, 0x7FFFFFFF);
        EXPECT_EQ (entry.classFlags, 0u);
        EXPECT_EQ (entry.subCategories, "Fx|Delay");
        EXPECT_EQ (entry.vendor, "Norvane Audio");
        EXPECT_EQ (entry.version, "1.0.0");

        // The UTF-16 description says the same.
        EXPECT_EQ (entry.nameW, entry.name);
        EXPECT_EQ (entry.vendorW, entry.vendor);
        EXPECT_EQ (entry.versionW, entry.version);
        EXPECT_EQ (entry.sdkVersionW, entry.sdkVersion);
        EXPECT_EQ (entry.subCategoriesW, entry.subCategories);
        // The UTF-16 SDK version is checked equal above, so it starts this way too.
        EXPECT_TRUE (entry.sdkVersion.startsWith ("VST 3")) << entry.sdkVersion;
    }
}

TEST (Identity, TheComponentClassIdHasTheSdkByteLayout)
{
    const auto info = readFactory();
    ASSERT_FALSE (info.classes.empty());

#if JUCE_WINDOWS
    // COM order: the first word and the halves of the second little-endian.
    const std::array<juce::uint8, 16> expected { 0x01, 0xEF, 0xCD, 0xAB, 0x82, 0x91, 0xEB, 0xFA,
                                                 'N',  'r',  'v',  'n',  'T',  's',  's',  'l' };
#else
    // Elsewhere the SDK stores all four words most significant byte first.
    const std::array<juce::uint8, 16> expected { 0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB,
                                                 'N',  'r',  'v',  'n',  'T',  's',  's',  'l' };
#endif
    // The whole 16-byte identifier must match the layout of the platform the test runs on.
    EXPECT_EQ (info.classes[0].classId, expected);
}

TEST (Identity, TheFactoryCreatesOnlyItsOwnClasses)
{
    const auto info = readFactory();
    ASSERT_EQ (info.classes.size(), 2u);

    EXPECT_TRUE (factoryCreates (hosttest::bundle(), info.classes[0].classId));
    EXPECT_TRUE (factoryCreates (hosttest::bundle(), info.classes[1].classId));

    auto otherId = info.classes[0].classId;
    // Flipping the lowest bit of the last byte makes an ID that differs from the component's there
    // and from the controller's in its second word, so the factory must refuse it.
    otherId[15] ^= 0x01;
    EXPECT_FALSE (factoryCreates (hosttest::bundle(), otherId));
}
