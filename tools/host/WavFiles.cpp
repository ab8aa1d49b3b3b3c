#include "tools/host/WavFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include "common/utf8/Utf8.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr juce::int64 maxFrames = juce::int64 (1) << 27; // about 50 minutes at 44.1 kHz
constexpr int maxChannels = 64;

// A chunk's four-character type, as far as it is printable.
juce::String chunkName (int type)
{
    return juce::String::fromUTF8 (reinterpret_cast<const char*> (&type), 4)
        .retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
}

// What the header scan learns of the format and the audio, for the formats
// that JUCE's reader does not read itself (64-bit float).
struct HeaderFacts
{
    int formatTag = 0;
    int channels = 0;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool floatSubFormat = false; // WAVE_FORMAT_EXTENSIBLE with the IEEE float sub-format
    juce::int64 dataStart = -1, dataSize = 0;

    bool isFloat64() const { return bitsPerSample == 64 && (formatTag == 3 || floatSubFormat); }
};

// What is wrong in a LIST chunk whose header was just read, when it holds
// cue labels ("adtl"): the reader walks those to the list's padded end, and
// reads on forever when that end lies past the end of the file; it takes a
// label's declared length as a signed size, so one that runs past the list
// overflows it.
juce::String findLabelListProblem (juce::InputStream& in, juce::int64 listStart, juce::int64 size, juce::int64 fileSize)
{
    if (size < 4 || in.readInt() != (int) juce::ByteOrder::littleEndianInt ("adtl"))
        return {};

    const auto listEnd = listStart + size;
    if (listEnd + (size & 1) > fileSize)
        return "damaged WAV file (chunk \"LIST\" runs past the end of the file)";

    for (auto position = listStart + 4; position + 8 <= listEnd;)
    {
        in.setPosition (position);
        const auto type = in.readInt();
        const auto length = (juce::int64) (juce::uint32) in.readInt();
        if (position + 8 + length > listEnd)
            return "damaged WAV file (cue label \"" + chunkName (type) + "\" runs past the end of its list)";
        position += 8 + length + (length & 1);
    }
    return {};
}

// What the header of a RIFF WAV file holds that JUCE's WAV reader would
// trust too far, found before the reader sees the file; empty when nothing
// is wrong or the file is no RIFF WAV file (the reader then refuses it).
// - The reader sets aside the length a chunk declares before it reads the
//   chunk, so a file of a few hundred bytes that declares a 4 GB sampler or
//   cue chunk makes it try to allocate 4 GB. Every chunk it will look at
//   (those inside the RIFF size) must fit in the file, except the audio
//   data, which may be cut short: the check after parsing names such a file
//   truncated. A list of cue labels must fit with its pad byte, and each of
//   its labels inside it (see findLabelListProblem).
// - Its iXML and axml metadata must be valid UTF-8 (see below).
// - It gives each channel beyond the speaker mask its own channel type, and
//   counts past the last one for thousands of channels. More channels than
//   we take are refused here, before it parses them.
juce::String findHeaderProblem (juce::InputStream& in, juce::int64 fileSize, HeaderFacts& facts)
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
            const auto tag = (int) (juce::uint16) in.readShort();
            const auto channels = (int) (juce::uint16) in.readShort();
            if (channels > maxChannels)
                return "unsupported WAV format (" + juce::String (channels) + " channels)";

            if (facts.formatTag == 0 && length >= 16)
            {
                facts.formatTag = tag;
                facts.channels = channels;
                facts.sampleRate = (double) (juce::uint32) in.readInt();
                in.skipNextBytes (6); // bytes per second, bytes per frame
                facts.bitsPerSample = (int) (juce::uint16) in.readShort();
                // The sub-format's first two bytes name it: 3 is IEEE float.
                if (tag == 0xfffe && length >= 40)
                {
                    in.skipNextBytes (8); // extension size, valid bits, speaker mask
                    facts.floatSubFormat = in.readShort() == 3;
                }
            }
        }

        auto size = length;
        if (type == fourCC ("data"))
        {
            if (isRF64 && length == 0xffffffff)
                size = rf64DataSize;
            if (facts.dataStart < 0)
            {
                facts.dataStart = position + 8;
                facts.dataSize = size;
            }
            if (size < 0 || size > left)
                return {}; // the audio is cut short: left to the check of its length
        }
        else if (size > left)
        {
            return "damaged WAV file (chunk \"" + chunkName (type) + "\" runs past the end of the file)";
        }
        else if (type == fourCC ("LIST"))
        {
            if (auto problem = findLabelListProblem (in, position + 8, size, fileSize); problem.isNotEmpty())
                return problem;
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

juce::String durationText (double seconds)
{
    const auto minutes = (int) (seconds / 60.0);
    return juce::String (minutes) + " min " + juce::String ((int) (seconds - minutes * 60.0)) + " s";
}

// The shape checks every reader's result must pass; empty when it does.
juce::String findShapeProblem (int channels, int bitsPerSample, double rate, juce::int64 frames,
                               juce::int64 bytesPerFrame, juce::int64 fileSize)
{
    if (channels < 1 || channels > maxChannels || bitsPerSample < 8)
        return "unsupported WAV format (" + juce::String (channels) + " channels, " + juce::String (bitsPerSample)
               + " bits)";

    if (! std::isfinite (rate) || rate < 1000.0 || rate > 768000.0)
        return "unsupported sample rate " + juce::String (rate);

    if (frames <= 0)
        return "WAV file holds no audio";

    if (frames > maxFrames)
        return "WAV file too long (" + juce::String (frames) + " frames, " + durationText ((double) frames / rate)
               + "; the limit is " + juce::String (maxFrames) + " frames, " + durationText ((double) maxFrames / rate)
               + " at its rate)";

    if (frames * bytesPerFrame > fileSize)
        return "truncated WAV file";

    return {};
}

// JUCE's WAV reader stops at 32 bits: 64-bit float audio is read here,
// converted to 32-bit float.
bool readFloat64 (juce::InputStream& in, const HeaderFacts& facts, juce::int64 fileSize, WavAudio& result,
                  juce::String& error)
{
    const auto bytesPerFrame = (juce::int64) facts.channels * 8;
    const auto frames = facts.dataStart < 0 || facts.channels < 1 ? 0 : facts.dataSize / bytesPerFrame;

    if (const auto problem = findShapeProblem (facts.channels, 64, facts.sampleRate, frames, bytesPerFrame,
                                               fileSize - juce::jmax ((juce::int64) 0, facts.dataStart));
        problem.isNotEmpty())
    {
        error = problem;
        return false;
    }

    result.samples.setSize (facts.channels, (int) frames);
    result.sampleRate = facts.sampleRate;

    if (! in.setPosition (facts.dataStart))
    {
        error = "could not read the audio";
        return false;
    }

    constexpr int framesPerRead = 4096;
    std::vector<char> bytes ((size_t) (bytesPerFrame * framesPerRead));

    for (int start = 0; start < (int) frames; start += framesPerRead)
    {
        const auto count = juce::jmin (framesPerRead, (int) frames - start);
        const auto wanted = (int) (count * bytesPerFrame);
        if (in.read (bytes.data(), wanted) != wanted)
        {
            error = "could not read the audio";
            return false;
        }

        for (int i = 0; i < count; ++i)
            for (int ch = 0; ch < facts.channels; ++ch)
            {
                const auto word = juce::ByteOrder::littleEndianInt64 (bytes.data() + (i * facts.channels + ch) * 8);
                double value;
                std::memcpy (&value, &word, sizeof (value));
                result.samples.setSample (ch, start + i, (float) value);
            }
    }

    return true;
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

    HeaderFacts facts;
    if (const auto problem = findHeaderProblem (*stream, file.getSize(), facts); problem.isNotEmpty())
    {
        error = problem + ": " + path;
        return false;
    }

    if (facts.isFloat64())
    {
        if (! readFloat64 (*stream, facts, file.getSize(), result, error))
        {
            error += ": " + path;
            return false;
        }
        return true;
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
    const auto bytesPerFrame = (juce::int64) channels * (juce::int64) (reader->bitsPerSample / 8);

    if (const auto problem =
            findShapeProblem (channels, (int) reader->bitsPerSample, rate, frames, bytesPerFrame, file.getSize());
        problem.isNotEmpty())
    {
        error = problem + ": " + path;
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

juce::String describe (WavSampleFormat format)
{
    switch (format)
    {
        case WavSampleFormat::float32:
            return "32-bit float";
        case WavSampleFormat::int24:
            return "24-bit";
        case WavSampleFormat::int16:
            return "16-bit";
    }
    return {};
}

bool isInteger (WavSampleFormat format) { return format != WavSampleFormat::float32; }

PeakReport measurePeak (const juce::AudioBuffer<float>& samples)
{
    PeakReport report;
    for (int ch = 0; ch < samples.getNumChannels(); ++ch)
    {
        const auto* data = samples.getReadPointer (ch);
        for (int i = 0; i < samples.getNumSamples(); ++i)
        {
            const auto magnitude = std::abs (data[i]);
            report.peak = juce::jmax (report.peak, magnitude);
            report.overFullScale += magnitude > 1.0f ? 1 : 0;
        }
    }
    return report;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate,
               WavSampleFormat format, juce::String& error)
{
    const auto path = file.getFullPathName();
    const auto cannot = [&path, &error] (const juce::String& reason)
    {
        error = "cannot write " + path + ": " + reason;
        return false;
    };

    if (samples.getNumChannels() < 1 || ! (sampleRate > 0.0))
        return cannot ("nothing to write");
    if (file.isDirectory())
        return cannot ("it is a folder");
    if (! file.getParentDirectory().isDirectory())
        return cannot ("there is no folder " + file.getParentDirectory().getFullPathName());

    const auto bits = format == WavSampleFormat::float32 ? 32 : format == WavSampleFormat::int24 ? 24 : 16;

    // Written beside the target and renamed over it, so a failed write leaves
    // the target as it was and no half file behind.
    juce::TemporaryFile temp (file);
    {
        auto stream = std::make_unique<juce::FileOutputStream> (temp.getFile());
        if (! stream->openedOk())
            return cannot (stream->getStatus().getErrorMessage());

        juce::WavAudioFormat wav;
        auto* output = stream.get();
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (output, sampleRate, (unsigned int) samples.getNumChannels(), bits, {}, 0));
        if (writer == nullptr)
            return cannot ("no WAV file at " + juce::String (sampleRate) + " Hz");

        stream.release(); // the writer owns the stream now

        // The stream keeps the system's reason for a failed write; the final
        // flush writes the header and the last buffered bytes.
        if (! writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples()) || ! writer->flush()
            || output->getStatus().failed())
        {
            const auto reason = output->getStatus().getErrorMessage();
            return cannot (reason.isNotEmpty() ? reason : juce::String ("the write was cut short"));
        }
    }

    const auto expectedBytes = (juce::int64) samples.getNumSamples() * samples.getNumChannels() * (bits / 8) + 44;
    if (temp.getFile().getSize() < expectedBytes)
        return cannot ("the write was cut short (" + juce::String (temp.getFile().getSize()) + " of at least "
                       + juce::String (expectedBytes) + " bytes)");

    if (std::rename (temp.getFile().getFullPathName().toRawUTF8(), path.toRawUTF8()) != 0)
        return cannot (std::strerror (errno));

    return true;
}
