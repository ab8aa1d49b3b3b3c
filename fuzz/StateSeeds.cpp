#include "core/TesselProcessor.h"
#include "testsupport/VaryProbe.h"

#include <iostream>

// Writes the state fuzzer's starting corpus: the saved state of every factory
// program, plain and with vary ranges and rates, and a few states as other
// writers might leave them. Given a second folder, it writes each state's XML
// text there as well, for the XML fuzzer.
namespace
{
void writeFile (const juce::File& file, const void* data, size_t size)
{
    if (! file.replaceWithData (data, size))
        std::cerr << "cannot write " << file.getFullPathName() << std::endl;
}

// Writes each state to one folder and, if it has another, its XML text there.
struct SeedWriter
{
    juce::File states, texts;

    void write (const juce::String& name, const juce::MemoryBlock& block) const
    {
        writeFile (states.getChildFile (name + ".state"), block.getData(), block.getSize());

        // The envelope: four bytes of magic, the text's length, the text.
        if (texts != juce::File() && block.getSize() > 8)
        {
            const auto declared =
                (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (block.getData(), 4));
            writeFile (texts.getChildFile (name + ".xml"), juce::addBytesToPointer (block.getData(), 8),
                       juce::jmin (declared, block.getSize() - 8));
        }
    }
};

juce::MemoryBlock saveOf (TesselProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::cerr << "usage: ondrel_state_seeds <state folder> [<xml folder>]" << std::endl;
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto here = juce::File::getCurrentWorkingDirectory();
    const SeedWriter seeds { here.getChildFile (argv[1]), argc == 3 ? here.getChildFile (argv[2]) : juce::File() };
    if (! seeds.states.createDirectory() || (argc == 3 && ! seeds.texts.createDirectory()))
        return 1;

    TesselProcessor probe;
    for (int program = 0; program < probe.getNumPrograms(); ++program)
    {
        TesselProcessor processor;
        processor.setCurrentProgram (program);
        seeds.write ("program-" + juce::String (program), saveOf (processor));

        // Every knob varied, at the program's own rate, and tweaked by hand.
        for (size_t i = 0; i < (size_t) processor.vary.size(); ++i)
            VaryProbe::set (processor.vary.ranges[i], 0.05f * (float) (i % 11));
        processor.vary.setRateIndex ((program * 2) % (int) qv::vary::divisions().size());
        processor.vary.countActive();
        processor.setParameterPlain ("smooth", 0.5f + 2.0f * (float) program);
        processor.setParameterPlain ("mix", 0.1f * (float) program);
        seeds.write ("program-" + juce::String (program) + "-varied", saveOf (processor));
    }

    // A state with foreign children and properties, and one in upper case.
    TesselProcessor processor;
    const auto plain = saveOf (processor);
    auto xml = juce::AudioProcessor::getXmlFromBinary (plain.getData(), (int) plain.getSize());
    if (xml != nullptr)
    {
        xml->setAttribute ("vendorNote", "saved by a newer version");
        xml->createNewChildElement ("EXTRA")->setAttribute ("id", "mix");
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        seeds.write ("foreign", block);

        xml->setTagName ("TESSEL");
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        seeds.write ("upper-case", block);
    }

    return 0;
}
