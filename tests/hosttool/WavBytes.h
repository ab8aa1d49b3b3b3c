#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// WAV files written byte by byte, for the tests that need headers JUCE's
// writer never makes: odd chunks, false sizes, formats it does not write.
namespace wavbytes
{
inline void put32 (juce::MemoryOutputStream& out, juce::uint32 value) { out.writeInt ((int) value); }
inline void put16 (juce::MemoryOutputStream& out, int value) { out.writeShort ((short) value); }

// A chunk's id and the size it declares, which need not be what follows.
inline void putChunkHeader (juce::MemoryOutputStream& out, const char* id, juce::uint32 size)
{
    out.write (id, 4);
    put32 (out, size);
}

namespace formatTag
{
constexpr int pcm = 1;
constexpr int ieeeFloat = 3;
} // namespace formatTag

struct Format
{
    int tag = formatTag::pcm;
    int channels = 1;
    juce::uint32 sampleRate = 44100;
    int bitsPerSample = 16;
    // The extensible form names the tag in its sub-format and carries a
    // speaker mask.
    bool extensible = false;
    juce::uint32 speakerMask = 0;
};

// A "fmt " chunk, its byte rate and block alignment following from the rest.
inline void putFormat (juce::MemoryOutputStream& out, const Format& format)
{
    const auto blockAlign = format.channels * format.bitsPerSample / 8;
    putChunkHeader (out, "fmt ", format.extensible ? 40 : 16);
    put16 (out, format.extensible ? 0xfffe : format.tag);
    put16 (out, format.channels);
    put32 (out, format.sampleRate);
    put32 (out, format.sampleRate * (juce::uint32) blockAlign);
    put16 (out, blockAlign);
    put16 (out, format.bitsPerSample);
    if (format.extensible)
    {
        put16 (out, 22);
        put16 (out, format.bitsPerSample);
        put32 (out, format.speakerMask);
        // The sub-format GUID: the tag, then KSDATAFORMAT_SUBTYPE's fixed part.
        put16 (out, format.tag);
        const juce::uint8 guidTail[] = { 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
        out.write (guidTail, sizeof (guidTail));
    }
}

// RIFF and WAVE around what writeChunks puts in; riffSize 0 means the true
// size.
inline juce::MemoryBlock riff (const std::function<void (juce::MemoryOutputStream&)>& writeChunks,
                               juce::uint32 riffSize = 0)
{
    juce::MemoryOutputStream chunks;
    writeChunks (chunks);

    juce::MemoryOutputStream out;
    putChunkHeader (out, "RIFF", riffSize != 0 ? riffSize : (juce::uint32) (4 + chunks.getDataSize()));
    out.write ("WAVE", 4);
    out.write (chunks.getData(), chunks.getDataSize());
    return out.getMemoryBlock();
}
} // namespace wavbytes
