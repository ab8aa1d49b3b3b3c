#include "core/TesselProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Faults the host conformance suite and the fuzzers found in what a host or a
// saved project hands the processor, kept as cases here. Under the sanitizer
// build each of them was undefined behaviour as well as a wrong result.
namespace
{
juce::MemoryBlock saveOf (TesselProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

void loadXml (TesselProcessor& processor, const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

juce::RangedAudioParameter& parameterOf (TesselProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.apvts.getParameter (id);
    EXPECT_NE (parameter, nullptr) << id;
    return *parameter;
}

float defaultOf (TesselProcessor& processor, const juce::String& id)
{
    auto& parameter = parameterOf (processor, id);
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}
} // namespace

TEST (HostInputRegression, ANormalisedValueThatIsNotANumberActsAsTheDefault)
{
    // A VST3 host sent NaN to every parameter on every block, which JUCE's
    // client hands on as setValueNotifyingHost does. JUCE's parameters keep it; the engine read it as a choice index (a
    // float to int conversion of NaN) and the next save wrote it out as "nan" (another such conversion inside JUCE's
    // number formatting).
    TesselProcessor processor;
    processor.vary.setRange (5, 0.5f); // mix, so that the vary model meets it too
    processor.prepareToPlay (44100.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    juce::Random random (3);

    for (int block = 0; block < 64; ++block)
    {
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)) && std::abs (buffer.getSample (ch, i)) < 16.0f)
                    << "block " << block;
    }

    const auto saved = xmlOf (saveOf (processor));
    ASSERT_NE (saved, nullptr);
    int params = 0;
    for (auto* param : saved->getChildWithTagNameIterator ("PARAM"))
    {
        // A knob falls back to its default; JUCE snaps a choice or switch
        // that got NaN to one of its steps by itself.
        const auto id = param->getStringAttribute ("id");
        const auto value = param->getDoubleAttribute ("value");
        auto& parameter = parameterOf (processor, id);
        EXPECT_TRUE (std::isfinite (value)) << id;
        EXPECT_GE (value, parameter.getNormalisableRange().start) << id;
        EXPECT_LE (value, parameter.getNormalisableRange().end) << id;
        if (dynamic_cast<juce::AudioParameterFloat*> (&parameter) != nullptr)
        {
            EXPECT_NEAR (value, defaultOf (processor, id), 1.0e-6) << id;
        }
        ++params;
    }
    EXPECT_EQ (params, 26);

    // Loaded again, every parameter is a number once more.
    TesselProcessor restored;
    loadXml (restored, *saved);
    for (auto* parameter : restored.getParameters())
        EXPECT_TRUE (std::isfinite (parameter->getValue())) << parameter->getName (64);
}

TEST (HostInputRegression, NumberTextWithAnOverlongExponentIsNeverConverted)
{
    // JUCE's text-to-number conversion gathers the exponent in an int and
    // overflowed on these before any check could look at the result.
    struct Case
    {
        const char* id; // a parameter, or "VARY" with a property name below
        const char* property;
        const char* text;
    };

    const Case cases[] = {
        { "mix", "value", "1e99999999999" },        { "freq", "value", "-5E+00000000001234567890" },
        { "smooth", "value", "2.5e-123456789012" }, { "VARY", "feedback", "0.3e99999999999" },
        { "VARY", "qv_rate", "1e12345678901" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + "." + c.property + " = " + c.text);

        TesselProcessor source;
        source.setParameterPlain ("mix", 0.25f);
        source.vary.setRange (6, 0.2f);
        source.vary.setRateIndex (4);
        auto xml = xmlOf (saveOf (source));
        ASSERT_NE (xml, nullptr);

        auto* target =
            juce::String (c.id) == "VARY" ? xml->getChildByName ("VARY") : xml->getChildByAttribute ("id", c.id);
        ASSERT_NE (target, nullptr);
        target->setAttribute (c.property, c.text);

        TesselProcessor restored;
        loadXml (restored, *xml);

        if (juce::String (c.id) == "VARY")
        {
            // Read as absent: no range, or the default rate.
            if (juce::String (c.property) == "qv_rate")
                EXPECT_EQ (restored.vary.rateIndex.load(), 13);
            else
                EXPECT_EQ (restored.vary.ranges[6].load(), 0.0f);
            EXPECT_FLOAT_EQ (restored.apvts.getRawParameterValue ("mix")->load(), 0.25f) << "the rest loads";
        }
        else
        {
            EXPECT_FLOAT_EQ (restored.apvts.getRawParameterValue (c.id)->load(), defaultOf (restored, c.id));
            EXPECT_EQ (restored.vary.rateIndex.load(), 4) << "the rest loads";
        }
    }
}

TEST (HostInputRegression, AnAttributeATagRepeatsLoadsAndSavesAsItsFirstValue)
{
    // Found by the state fuzzer. JUCE's parser keeps both copies of a
    // repeated attribute; the value tree read the first and wrote the last,
    // so a project came back from its next save with another value.
    const juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Tessel darkTheme=\"1\" program=\"5\">"
                             "<PARAM id=\"stretch_amt\" value=\"0.4\" note=\"x\" value=\"0.2\"/>"
                             "<PARAM id=\"mix\" value=\"0.7\" id=\"random\"/><VARY mix=\"0.1\" mix=\"0.5\"/></Tessel>");
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);

    TesselProcessor processor;
    loadXml (processor, *xml);
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("stretch_amt")->load(), 0.4f);
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("mix")->load(), 0.7f);
    EXPECT_FLOAT_EQ (processor.vary.ranges[(size_t) processor.vary.indexOf ("mix")].load(), 0.1f);

    const auto saved = saveOf (processor);
    TesselProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    for (int i = 0; i < processor.getParameters().size(); ++i)
        EXPECT_EQ (restored.getParameters()[i]->getValue(), processor.getParameters()[i]->getValue())
            << processor.getParameters()[i]->getName (64);
    EXPECT_EQ (saveOf (restored), saved);
}

TEST (HostInputRegression, AStateWithAProcessingInstructionInsideIsRefusedAtOnce)
{
    // Found by the XML fuzzer: JUCE's parser looped forever on a processing
    // instruction followed by text inside an element, and the host with it.
    TesselProcessor processor;
    processor.setParameterPlain ("mix", 0.25f);
    const auto before = saveOf (processor);

    const auto text = juce::String (R"(<?xml version="1.0" encoding="UTF-8"?> <Tessel darkTheme="1" program="5">)")
                      + R"(<PARAM id="mix" value="0.7"/><?note?>text</Tessel>)";
    juce::MemoryOutputStream block;
    block.writeInt (0x21324356);
    block.writeInt ((int) text.getNumBytesAsUTF8());
    block << text;
    block.writeByte (0);
    processor.setStateInformation (block.getData(), (int) block.getDataSize());

    EXPECT_EQ (saveOf (processor), before);
}
