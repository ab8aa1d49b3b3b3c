#include "tools/host/WavFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>

// Writes the WAV fuzzer's starting corpus with JUCE's own writer: every bit
// depth it writes (and 64-bit float, put together by hand), mono to six
// channels, several rates, and files that carry the metadata chunks the
// reader parses (broadcast, sampler loops, cue points and labels, lists).
// All short, so that the fuzzer works on the headers. Headers that once
// misled the reader are put together by hand too.
namespace
{
juce::AudioBuffer<float> tone (int channels, int frames)
{
    juce::AudioBuffer<float> buffer (channels, frames);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (ch, i, 0.8f * (float) std::sin (0.05 * (i + 1) * (ch + 1)));
    return buffer;
}

bool write (const juce::File& file, int channels, double rate, int bits, const juce::StringPairArray& metadata)
{
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk() || ! stream->setPosition (0) || stream->truncate().failed())
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), rate, (unsigned int) channels, bits, metadata, 0));
    if (writer == nullptr)
        return false;

    stream.release();
    const auto buffer = tone (channels, 64);
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

// JUCE's writer stops at 32 bits: 64-bit float files, which the host tool
// reads with its own code, are put together here, in the plain float format
// and the extensible one.
bool writeFloat64 (const juce::File& file, int channels, bool extensible)
{
    const auto buffer = tone (channels, 64);
    juce::MemoryOutputStream body;
    body.write ("WAVE", 4);
    body.write ("fmt ", 4);
    body.writeInt (extensible ? 40 : 16);
    body.writeShort ((short) (extensible ? 0xfffe : 3));
    body.writeShort ((short) channels);
    body.writeInt (48000);
    body.writeInt (48000 * 8 * channels);
    body.writeShort ((short) (8 * channels));
    body.writeShort (64);
    if (extensible)
    {
        body.writeShort (22);
        body.writeShort (64);
        body.writeInt (0);
        const juce::uint8 floatFormat[] = { 3, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
        body.write (floatFormat, sizeof (floatFormat));
    }
    body.write ("data", 4);
    body.writeInt (buffer.getNumSamples() * channels * 8);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        for (int ch = 0; ch < channels; ++ch)
            body.writeDouble (buffer.getSample (ch, i));

    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt ((int) body.getDataSize());
    out.write (body.getData(), body.getDataSize());
    return file.replaceWithData (out.getData(), out.getDataSize());
}

// Sound, then a list of cue labels that ends in three bytes of a cut-off
// label and leaves out the pad byte its odd size asks for.
bool writeLabelListWithoutPad (const juce::File& file)
{
    juce::MemoryOutputStream body;
    body.write ("WAVE", 4);
    body.write ("fmt ", 4);
    body.writeInt (16);
    body.writeShort (1);
    body.writeShort (1);
    body.writeInt (44100);
    body.writeInt (44100 * 2);
    body.writeShort (2);
    body.writeShort (16);
    body.write ("data", 4);
    body.writeInt (64);
    for (int i = 0; i < 32; ++i)
        body.writeShort ((short) (i * 997));
    body.write ("LIST", 4);
    body.writeInt (4 + 8 + 4 + 3);
    body.write ("adtl", 4);
    body.write ("labl", 4);
    body.writeInt (4);
    body.writeInt (1);
    body.write ("lab", 3);

    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt ((int) body.getDataSize() + 1);
    out.write (body.getData(), body.getDataSize());
    return file.replaceWithData (out.getData(), out.getDataSize());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: ondrel_wav_seeds <folder>" << std::endl;
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! folder.createDirectory())
        return 1;

    int written = 0;
    for (const int bits : { 8, 16, 24, 32 })
        for (const int channels : { 1, 2, 6 })
            for (const double rate : { 8000.0, 44100.0, 96000.0 })
            {
                const auto name =
                    juce::String (bits) + "bit-" + juce::String (channels) + "ch-" + juce::String ((int) rate) + ".wav";
                written += write (folder.getChildFile (name), channels, rate, bits, {}) ? 1 : 0;
            }

    juce::StringPairArray broadcast;
    broadcast.set (juce::WavAudioFormat::bwavDescription, "seed");
    broadcast.set (juce::WavAudioFormat::bwavOriginator, "ondrel");
    broadcast.set (juce::WavAudioFormat::bwavTimeReference, "12345");
    written += write (folder.getChildFile ("broadcast.wav"), 2, 48000.0, 24, broadcast) ? 1 : 0;

    juce::StringPairArray sampler;
    sampler.set ("MidiUnityNote", "60");
    sampler.set ("NumSampleLoops", "1");
    sampler.set ("Loop0Type", "0");
    sampler.set ("Loop0Start", "8");
    sampler.set ("Loop0End", "40");
    sampler.set ("NumCuePoints", "2");
    sampler.set ("Cue0Identifier", "1");
    sampler.set ("Cue0Offset", "4");
    sampler.set ("Cue1Identifier", "2");
    sampler.set ("Cue1Offset", "32");
    sampler.set ("NumCueLabels", "1");
    sampler.set ("CueLabel0Identifier", "1");
    sampler.set ("CueLabel0Text", "start");
    sampler.set ("IART", "an artist");
    written += write (folder.getChildFile ("sampler.wav"), 1, 44100.0, 16, sampler) ? 1 : 0;

    written += writeFloat64 (folder.getChildFile ("64bit-float-2ch.wav"), 2, false) ? 1 : 0;
    written += writeFloat64 (folder.getChildFile ("64bit-float-extensible-1ch.wav"), 1, true) ? 1 : 0;

    written += writeLabelListWithoutPad (folder.getChildFile ("label-list-without-pad.wav")) ? 1 : 0;

    std::cout << "wrote " << written << " WAV seeds to " << folder.getFullPathName() << std::endl;
    return written > 0 ? 0 : 1;
}
