#include "WavFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include "Utf8.h"

#include <cmath>

namespace
{
constexpr juce::int64 maxFrames = juce::int64 (1) << 27; // about 50 minutes at 44.1 kHz
constexpr int maxChannels = 64;

// What the header of a RIFF WAV file holds that JUCE's WAV reader would
// trust too far, found before the reader sees the file; empty when nothing
// is wrong or the file is no RIFF WAV file (the reader then refuses it).
// - The reader sets aside the length a chunk declares before it reads the
//   chunk, so a file of a few hundred bytes that declares a 4 GB sampler or
//   cue chunk makes it try to allocate 4 GB. Every chunk it will look at
//   (those inside the RIFF size) must fit in the file, except the audio
//   data, which may be cut short: the check after parsing names such a file
//   truncated.
// - Its iXML and axml metadata must be valid UTF-8 (see below).
// - It gives each channel beyond the speaker mask its own channel type, and
//   counts past the last one for thousands of channels. More channels than
//   we take are refused here, before it parses them.
// A chunk's four-character type, as far as it is printable.
juce::String chunkName (int type)
{
    return juce::String::fromUTF8 (reinterpret_cast<const char*> (&type), 4)
        .retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
}

juce::String findHeaderProblem (juce::InputStream& in, juce::int64 fileSize)
{
    const auto fourCC = [] (const char* text) { return (int) juce::ByteOrder::littleEndianInt (text); };

    const auto riff = in.readInt();
    const auto declaredSize = (juce::uint32) in.readInt();
    const bool isRF64 = riff == fourCC ("RF64");

    if ((riff != fourCC ("RIFF") && ! isRF64) || in.readInt() != fourCC ("WAVE"))
        return {};

    auto end = juce::jmin (fileSize, (juce::int64) declaredSize + 8);
    juce::int64 rf64DataSize = -1;

    // As the reader does: every chunk that starts inside the RIFF size, even
    // one that reaches past it. A header cut off by the end of the file reads
    // as zeros there.
    for (auto position = (juce::int64) 12; position < end && position + 8 <= fileSize;)
    {
        in.setPosition (position);
        const auto type = in.readInt();
        const auto length = (juce::int64) (juce::uint32) in.readInt();
        const auto left = fileSize - (position + 8);

        if (isRF64 && position == 12 && type == fourCC ("ds64") && length >= 16)
        {
            const auto riffSize = in.readInt64();
            end = riffSize >= 0 && riffSize < fileSize ? riffSize + 8 : fileSize;
            rf64DataSize = in.readInt64();
        }

        if (type == fourCC ("fmt ") && length >= 4)
        {
            in.readShort(); // the format tag
            if (const auto channels = (int) (juce::uint16) in.readShort(); channels > maxChannels)
                return "unsupported WAV format (" + juce::String (channels) + " channels)";
        }

        auto size = length;
        if (type == fourCC ("data"))
        {
            if (isRF64 && length == 0xffffffff)
                size = rf64DataSize;
            if (size < 0 || size > left)
                return {}; // the audio is cut short: left to the check of its length
        }
        else if (size > left)
        {
            return "damaged WAV file (chunk \"" + chunkName (type) + "\" runs past the end of the file)";
        }

        // The reader parses these as XML text, and JUCE's parser reads past
        // the end of a text that ends inside a multi-byte character or inside
        // a character reference ("&#x4"). A document ends with '>'.
        if ((type == fourCC ("iXML") || type == fourCC ("axml")) && size > 0)
        {
            juce::MemoryBlock bytes;
            in.setPosition (position + 8);
            in.readIntoMemoryBlock (bytes, (juce::pointer_sized_int) size);
            const auto* text = static_cast<const char*> (bytes.getData());
            const auto textLength = (int) bytes.getSize();
            const auto chunk = chunkName (type);

            if (! utf8::isWellFormed (text, textLength))
                return "damaged WAV file (its " + chunk + " metadata is not valid UTF-8 text)";
            if (! juce::String::fromUTF8 (text, textLength).trimEnd().endsWithChar ('>'))
                return "damaged WAV file (its " + chunk + " metadata is cut short)";
        }

        position += 8 + size + (size & 1);
    }

    return {};
}
} // namespace

bool readWav (const juce::File& file, WavAudio& result, juce::String& error)
{
    const auto path = file.getFullPathName();

    if (file.isDirectory())
    {
        error = "not a file: " + path;
        return false;
    }

    if (! file.existsAsFile())
    {
        error = "file not found: " + path;
        return false;
    }

    auto stream = std::make_unique<juce::FileInputStream> (file);
    if (! stream->openedOk())
    {
        error = "cannot open " + path;
        return false;
    }

    if (const auto problem = findHeaderProblem (*stream, file.getSize()); problem.isNotEmpty())
    {
        error = problem + ": " + path;
        return false;
    }
    stream->setPosition (0);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));
    if (reader == nullptr)
    {
        error = "not a readable WAV file: " + path;
        return false;
    }

    const auto channels = (int) reader->numChannels;
    const auto frames = reader->lengthInSamples;
    const auto rate = reader->sampleRate;

    if (channels < 1 || channels > maxChannels || reader->bitsPerSample < 8)
    {
        error = "unsupported WAV format (" + juce::String (channels) + " channels, "
                + juce::String (reader->bitsPerSample) + " bits): " + path;
        return false;
    }

    if (! std::isfinite (rate) || rate < 1000.0 || rate > 768000.0)
    {
        error = "unsupported sample rate " + juce::String (rate) + " in " + path;
        return false;
    }

    if (frames <= 0)
    {
        error = "WAV file holds no audio: " + path;
        return false;
    }

    const auto bytesPerFrame = (juce::int64) channels * (juce::int64) (reader->bitsPerSample / 8);
    if (frames > maxFrames || frames * bytesPerFrame > file.getSize())
    {
        error = frames > maxFrames ? "WAV file too long: " + path : "truncated WAV file: " + path;
        return false;
    }

    result.samples.setSize (channels, (int) frames);
    result.sampleRate = rate;

    if (! reader->read (&result.samples, 0, (int) frames, 0, true, true))
    {
        error = "could not read the audio of " + path;
        return false;
    }

    return true;
}

bool writeWav24 (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate,
                 juce::String& error)
{
    const auto path = file.getFullPathName();

    if (samples.getNumChannels() < 1 || ! (sampleRate > 0.0))
    {
        error = "nothing to write to " + path;
        return false;
    }

    if (file.isDirectory() || ! file.getParentDirectory().createDirectory())
    {
        error = "cannot write " + path;
        return false;
    }

    // Written beside the target and moved over it, so a failed write leaves
    // no half file behind.
    juce::TemporaryFile temp (file);
    {
        auto stream = std::make_unique<juce::FileOutputStream> (temp.getFile());
        if (! stream->openedOk())
        {
            error = "cannot write " + path;
            return false;
        }

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned int) samples.getNumChannels(), 24, {}, 0));
        if (writer == nullptr)
        {
            error = "cannot write a WAV file at " + juce::String (sampleRate) + " Hz: " + path;
            return false;
        }

        stream.release(); // the writer owns the stream now

        if (! writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples()))
        {
            error = "failed writing " + path;
            return false;
        }
    }

    if (! temp.overwriteTargetFileWithTemporary())
    {
        error = "cannot replace " + path;
        return false;
    }

    return true;
}
