#include "TesselProcessor.h"

#include <iostream>

// Writes the state fuzzer's starting corpus: the saved state of every factory
// program, plain and with vary ranges and rates, and a few states as other
// writers might leave them.
namespace
{
void write (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& block)
{
    if (! folder.getChildFile (name).replaceWithData (block.getData(), block.getSize()))
        std::cerr << "cannot write " << folder.getChildFile (name).getFullPathName() << std::endl;
}

juce::MemoryBlock saveOf (TesselProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: ondrel_state_seeds <folder>" << std::endl;
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! folder.createDirectory())
        return 1;

    TesselProcessor probe;
    for (int program = 0; program < probe.getNumPrograms(); ++program)
    {
        TesselProcessor processor;
        processor.setCurrentProgram (program);
        write (folder, "program-" + juce::String (program) + ".state", saveOf (processor));

        // Every knob varied, at the program's own rate, and tweaked by hand.
        for (size_t i = 0; i < (size_t) processor.vary.size(); ++i)
            processor.vary.ranges[i].store (0.05f * (float) (i % 11));
        processor.vary.rateIndex.store ((program * 2) % (int) qv::vary::divisions().size());
        processor.vary.countActive();
        processor.setParameterPlain ("smooth", 0.5f + 2.0f * (float) program);
        processor.setParameterPlain ("mix", 0.1f * (float) program);
        write (folder, "program-" + juce::String (program) + "-varied.state", saveOf (processor));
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
        write (folder, "foreign.state", block);

        xml->setTagName ("TESSEL");
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        write (folder, "upper-case.state", block);
    }

    return 0;
}
