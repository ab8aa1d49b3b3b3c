#include "tests/hosttool/WavBytes.h"
#include "tools/host/WavFiles.h"

#include <gtest/gtest.h>

// Files the WAV fuzzer made that the host tool's reader handed on to JUCE's
// WAV reader, which trusted their headers: kept as cases here.
namespace
{
using wavbytes::put32;
using wavbytes::putChunkHeader;
using wavbytes::riff;

// A "fmt " chunk for 16-bit PCM at 44.1 kHz (or the extensible form, with a
// speaker mask).
void putFormat (juce::MemoryOutputStream& out, int channels, bool extensible = false, juce::uint32 mask = 0)
{
    wavbytes::putFormat (out, { .tag = wavbytes::formatTag::pcm,
                                .channels = channels,
                                .sampleRate = 44100,
                                .bitsPerSample = 16,
                                .extensible = extensible,
                                .speakerMask = mask });
}

void putData (juce::MemoryOutputStream& out, int bytes)
{
    putChunkHeader (out, "data", (juce::uint32) bytes);
    for (int i = 0; i < bytes; ++i)
        out.writeByte ((char) (i * 37));
}

// Sound, then a LIST of cue labels that ends in three bytes of a cut-off
// label and so asks for a pad byte, at the very end of the file.
juce::MemoryBlock labelList (bool padded)
{
    return riff (
        [padded] (auto& out)
        {
            putFormat (out, 1);
            putData (out, 64);
            putChunkHeader (out, "LIST", 4 + 8 + 4 + 3);
            out.write ("adtl", 4);
            putChunkHeader (out, "labl", 4);
            put32 (out, 1);
            out.write ("lab", 3);
            if (padded)
                out.writeByte (0);
        });
}

struct WavCase
{
    const char* name;
    juce::MemoryBlock bytes;
    bool readable;
    const char* messagePart;
};
} // namespace

TEST (WavReadingRegression, HeadersThatWouldMisleadJuceReaderAreRefusedFirst)
{
    const WavCase cases[] = {
        // The reader would allocate 4 GB for the sampler chunk of a 200-byte file.
        { "a 4 GB sampler chunk",
          riff (
              [] (auto& out)
              {
                  putFormat (out, 1);
                  putChunkHeader (out, "smpl", 0xfb00003c);
                  putData (out, 64);
              }),
          false, "smpl" },
        { "a 4 GB cue chunk",
          riff (
              [] (auto& out)
              {
                  putFormat (out, 2);
                  putData (out, 64);
                  putChunkHeader (out, "cue ", 0xfffffff0);
              }),
          false, "cue" },
        // The reader would count channel types past their end for 8198 channels.
        { "8198 channels",
          riff (
              [] (auto& out)
              {
                  putFormat (out, 8198, true, 0x3f);
                  putData (out, 64);
              }),
          false, "8198 channels" },
        // A format chunk that starts inside the RIFF size and reaches past it
        // is still read, so it is checked too.
        { "a format chunk past the RIFF size",
          riff (
              [] (auto& out)
              {
                  putChunkHeader (out, "JUNK", 8);
                  out.writeInt64 (0);
                  putFormat (out, 20779, true, 0);
                  putData (out, 16);
              },
              4 + 16 + 4),
          false, "20779 channels" },
        // JUCE's XML parser read past the end of iXML text that ends inside
        // a multi-byte character (the fuzzer's file, reduced).
        { "iXML text cut inside a character",
          riff (
              [] (auto& out)
              {
                  putFormat (out, 1);
                  putChunkHeader (out, "iXML", 6);
                  out.write ("<a>\xef\xbf", 5);
                  out.writeByte ((char) 0xef);
                  putData (out, 64);
              }),
          false, "iXML" },
        // ... and past the end of one that ends inside "&#x".
        { "iXML text cut inside a character reference",
          riff (
              [] (auto& out)
              {
                  putFormat (out, 1);
                  putChunkHeader (out, "iXML", 8);
                  out.write ("<a>&#X4\0", 8);
                  putData (out, 64);
              }),
          false, "iXML" },
        { "axml text with an overlong form",
          riff (
              [] (auto& out)
              {
                  putFormat (out, 1);
                  putChunkHeader (out, "axml", 4);
                  out.write ("<\xc0\xbc>", 4);
                  putData (out, 64);
              }),
          false, "axml" },
        // What the checks must still let through.
        { "sound mono with iXML metadata",
          riff (
              [] (auto& out)
              {
                  putFormat (out, 1);
                  putChunkHeader (out, "iXML", 36);
                  out.write ("<BWFXML><NOTE>\xc3\xa9t\xc3\xa9</NOTE></BWFXML> ", 36);
                  putData (out, 64);
              }),
          true, "" },
        { "sound stereo with a short sampler chunk",
          riff (
              [] (auto& out)
              {
                  putFormat (out, 2);
                  putChunkHeader (out, "smpl", 36);
                  for (int i = 0; i < 9; ++i)
                      put32 (out, 0);
                  putData (out, 400);
              }),
          true, "" },
        // The reader walks the labels to the list's padded end, one byte past
        // the end of this file; the cut-off label leaves it at the end of the
        // file, where it would read on forever.
        { "a label list without its last pad byte", labelList (false), false, "LIST" },
        { "a label list with its pad byte", labelList (true), true, "" },
        // The reader takes the label's length less 4 as a signed size.
        { "a label of 2 GB in a list of 20 bytes",
          riff (
              [] (auto& out)
              {
                  putFormat (out, 1);
                  putData (out, 64);
                  putChunkHeader (out, "LIST", 4 + 8 + 8);
                  out.write ("adtl", 4);
                  putChunkHeader (out, "labl", 0x80000000);
                  put32 (out, 1);
                  out.write ("lab", 4);
              }),
          false, "labl" },
        { "six channels with a speaker mask",
          riff (
              [] (auto& out)
              {
                  putFormat (out, 6, true, 0x3f);
                  putData (out, 600);
              }),
          true, "" },
        { "a trailing tag after the RIFF size",
          []
          {
              auto block = riff (
                  [] (auto& out)
                  {
                      putFormat (out, 1);
                      putData (out, 100);
                  });
              juce::MemoryOutputStream out;
              out.write (block.getData(), block.getSize());
              out.write ("ID3\x03\xff\xff\xff\x7f", 8);
              return out.getMemoryBlock();
          }(),
          true, "" },
    };

    const juce::TemporaryFile temp (".wav");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (temp.getFile().replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        WavAudio audio;
        juce::String error;
        EXPECT_EQ (readWav (temp.getFile(), audio, error), c.readable) << error;
        if (c.readable)
            EXPECT_GT (audio.samples.getNumSamples(), 0);
        else
            EXPECT_TRUE (error.contains (c.messagePart)) << error;
    }
}
