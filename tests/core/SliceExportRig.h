#pragma once

#include "core/SliceEngine.h"
#include "testsupport/EngineProbe.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// What the slice export tests share: a folder of their own in place of the
// temporary folder, a reader for the WAV files the export writes (kept apart
// from JUCE's, so that a fault in the writer cannot hide behind the same
// reading), and a way to give an engine a known capture window.
namespace exporttest
{
// One 24-bit step, as a float sample.
constexpr double step24 = 1.0 / 8388608.0;

// A new, empty folder that is removed with everything in it (links are
// removed, never followed).
class TempFolder
{
public:
    TempFolder() :
        folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getNonexistentChildFile (
                        "ondrel-export-test-" + juce::String::toHexString (juce::Random().nextInt64()), {}))
    {
        folder.createDirectory();
    }

    ~TempFolder() { folder.deleteRecursively (false); }

    const juce::File& get() const noexcept { return folder; }

private:
    juce::File folder;
};

struct WavFile
{
    bool parsed = false;
    int formatTag = 0;
    int channels = 0;
    int sampleRate = 0;
    int byteRate = 0;
    int blockAlign = 0;
    int bitsPerSample = 0;
    int64_t riffSize = 0;
    int64_t dataBytes = 0;
    int64_t fileBytes = 0;
    std::vector<float> left, right; // decoded when the format is 24-bit stereo PCM

    int64_t frames() const noexcept { return blockAlign > 0 ? dataBytes / blockAlign : 0; }
};

inline uint32_t readLittle (const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// Reads the RIFF chunks: "fmt " and "data"; other chunks are skipped.
inline WavFile readWav (const juce::File& file)
{
    WavFile wav;
    juce::MemoryBlock block;
    if (! file.loadFileAsData (block) || block.getSize() < 12)
        return wav;

    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    const auto size = (int64_t) block.getSize();
    wav.fileBytes = size;
    if (std::memcmp (bytes, "RIFF", 4) != 0 || std::memcmp (bytes + 8, "WAVE", 4) != 0)
        return wav;
    wav.riffSize = readLittle (bytes + 4, 4);

    bool haveFormat = false, haveData = false;
    for (int64_t at = 12; at + 8 <= size;)
    {
        const auto* chunk = bytes + at;
        const auto chunkSize = (int64_t) readLittle (chunk + 4, 4);
        const auto* body = chunk + 8;
        if (at + 8 + chunkSize > size)
            return wav;

        if (std::memcmp (chunk, "fmt ", 4) == 0 && chunkSize >= 16)
        {
            wav.formatTag = (int) readLittle (body, 2);
            wav.channels = (int) readLittle (body + 2, 2);
            wav.sampleRate = (int) readLittle (body + 4, 4);
            wav.byteRate = (int) readLittle (body + 8, 4);
            wav.blockAlign = (int) readLittle (body + 12, 2);
            wav.bitsPerSample = (int) readLittle (body + 14, 2);
            haveFormat = true;
        }
        else if (std::memcmp (chunk, "data", 4) == 0)
        {
            wav.dataBytes = chunkSize;
            haveData = true;

            if (haveFormat && wav.formatTag == 1 && wav.channels == 2 && wav.bitsPerSample == 24)
            {
                const auto frames = chunkSize / 6;
                for (int64_t frame = 0; frame < frames; ++frame)
                    for (int channel = 0; channel < 2; ++channel)
                    {
                        auto value = (int32_t) readLittle (body + frame * 6 + channel * 3, 3);
                        if (value >= 0x800000)
                            value -= 0x1000000;
                        (channel == 0 ? wav.left : wav.right).push_back ((float) (value * step24));
                    }
            }
        }

        at += 8 + chunkSize + (chunkSize & 1);
    }

    wav.parsed = haveFormat && haveData;
    return wav;
}

// Index modulo the ring, as a ring position.
inline int64_t wrapped (int64_t index, int64_t ringLength) { return ((index % ringLength) + ringLength) % ringLength; }

inline float ringAt (const SliceEngine& engine, int channel, int64_t index)
{
    return EngineProbe::history (engine, channel)[wrapped (index, EngineProbe::ringLength (engine))].load (
        std::memory_order_relaxed);
}

// Fills the whole ring with noise within +-0.9, a different sequence per seed.
inline void fillRing (SliceEngine& engine, juce::int64 seed)
{
    juce::Random random (seed);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < EngineProbe::ringLength (engine); ++i)
            EngineProbe::history (engine, channel)[i].store (0.9f * (2.0f * random.nextFloat() - 1.0f),
                                                             std::memory_order_relaxed);
}

// Publishes a capture window as the audio thread does at a capture.
inline void publishWindow (SliceEngine& engine, int captureStart, int sliceLength, int sliceCount)
{
    EngineProbe::set (engine.uiCaptureStart, captureStart);
    EngineProbe::set (engine.uiSliceLength, sliceLength);
    EngineProbe::set (engine.uiSliceCount, sliceCount);
}
} // namespace exporttest
