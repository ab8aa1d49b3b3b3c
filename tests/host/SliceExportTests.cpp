#include "tests/host/HostTestSupport.h"
#include "tools/host/DemoLoop.h"
#include "tools/host/SliceExportClient.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>
#include <optional>
#include <string>

// The slice export as a host reaches it through the built bundle: the
// plug-in's own VST3 interface, the export the slice strip's drag makes.
namespace
{
// The variable JUCE takes the temporary folder from: TMPDIR on Linux, TMP on
// Windows (through GetTempPath, which reads the process's environment).
#if JUCE_WINDOWS
constexpr const char* temporaryFolderVariable = "TMP";
void setVariable (const char* name, const char* value) { ::_putenv_s (name, value); }
void unsetVariable (const char* name) { ::_putenv_s (name, ""); }
#else
constexpr const char* temporaryFolderVariable = "TMPDIR";
void setVariable (const char* name, const char* value) { ::setenv (name, value, 1); }
void unsetVariable (const char* name) { ::unsetenv (name); }
#endif

// Points the temporary folder, which the plug-in writes its slices into, at
// a new folder of the test's own while it lives.
class OwnTemporaryFolder
{
public:
    OwnTemporaryFolder()
    {
        folder.createDirectory();
        if (const auto* previous = std::getenv (temporaryFolderVariable))
            saved = previous;
        setVariable (temporaryFolderVariable, folder.getFullPathName().toRawUTF8());
    }

    ~OwnTemporaryFolder()
    {
        if (saved.has_value())
            setVariable (temporaryFolderVariable, saved->c_str());
        else
            unsetVariable (temporaryFolderVariable);
        folder.deleteRecursively();
    }

    juce::File slices() const { return folder.getChildFile ("Tessel"); }

private:
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("ondrel-host-export-test", {});
    std::optional<std::string> saved;
};

std::unique_ptr<juce::AudioFormatReader> readerFor (const juce::File& file)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
}
} // namespace

TEST (HostSliceExport, ExportsASliceOfWhatThePluginHeard)
{
    OwnTemporaryFolder temp;
    auto instance = hosttest::newInstance (44100.0, 512);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (44100.0, 512);

    // "Everyday Chop", the program a new instance starts on, slices in 1/8
    // notes: 11025 samples at 120 bpm.
    TransportPlayHead playHead (44100.0, 120.0);
    playHead.setPlaying (true);
    renderThrough (*instance, makeDemoLoop (44100.0, 120.0, 2), playHead, { 512 });

    juce::String error;
    const auto path = exportSliceThrough (*instance, 2, error);
    ASSERT_EQ (path, temp.slices().getChildFile ("Tessel Slice 3.wav").getFullPathName()) << error;

    const auto reader = readerFor (juce::File (path));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_FALSE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->lengthInSamples, 11025);

    juce::AudioBuffer<float> slice (2, (int) reader->lengthInSamples);
    ASSERT_TRUE (reader->read (&slice, 0, slice.getNumSamples(), 0, true, true));
    EXPECT_GT (slice.getMagnitude (0, slice.getNumSamples()), 0.05f) << "the slice holds the drums";

    EXPECT_EQ (exportSliceThrough (*instance, 2, error),
               temp.slices().getChildFile ("Tessel Slice 3(2).wav").getFullPathName())
        << error;

    error.clear();
    EXPECT_TRUE (exportSliceThrough (*instance, 8, error).isEmpty()) << "the window holds 8 slices";
    EXPECT_TRUE (error.isNotEmpty());
    EXPECT_EQ (temp.slices().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST (HostSliceExport, NewInstanceExportsNothing)
{
    OwnTemporaryFolder temp;
    auto instance = hosttest::newInstance (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);

    juce::String error;
    EXPECT_TRUE (exportSliceThrough (*instance, 0, error).isEmpty());
    EXPECT_TRUE (error.isNotEmpty());
    EXPECT_FALSE (temp.slices().exists());
}
