#pragma once

#include "tools/host/WavFiles.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

// The host tool's commands. Each returns the process exit code and reports a
// failure as one line on the error stream.

// How an instance is set up before it renders or saves: a state, then a
// program, then single parameters, in that order.
struct SetupOptions
{
    std::optional<juce::File> stateIn;
    std::optional<juce::String> program; // number or name
    std::vector<std::pair<juce::String, juce::String>> values; // parameter ID, plain value
    std::optional<juce::File> stateOut;
};

struct RenderOptions
{
    juce::File input, output;
    double tempo = 120.0;
    int blockSize = 512;
    bool stopped = false;
    WavSampleFormat format = WavSampleFormat::float32;
    std::optional<double> tailSeconds; // the plug-in's own tail when empty
    bool makeFolders = false; // create missing output folders
    SetupOptions setup;
};

struct ScreenshotOptions
{
    juce::File output;
    double scale = 1.0; // of the editor's own size
    double seconds = 4.0; // of the demo loop played before the picture
    SetupOptions setup;
};
// The longest tail a render takes, whatever the plug-in reports.
constexpr double maxTailSeconds = 60.0;

// Renders as RenderOptions say (its output file and format unused, no tail
// unless asked for), then has the plug-in export one slice of its last
// capture.
struct ExportSliceOptions
{
    RenderOptions render;
    int sliceNumber = 1; // 1 for the first slice, as in the file's name
};

int runInfo (const juce::File& bundle);
int runRender (const juce::File& bundle, const RenderOptions& options);
int runDemo (const juce::File& bundle, const juce::File& outputDir);
int runExportSlice (const juce::File& bundle, const ExportSliceOptions& options);
int runStateSave (const juce::File& bundle, const juce::File& output, SetupOptions setup, bool makeFolders);
int runStateShow (const juce::File& bundle, const juce::File& stateFile);

// The plug-in's XML inside a state file, as it is stored; needs no bundle.
int runStateShowXml (const juce::File& stateFile);
int runScreenshot (const juce::File& bundle, const ScreenshotOptions& options);

// Prints "ondrel-host: MESSAGE" on the error stream and returns 1.
int fail (const juce::String& message);

// Prints "ondrel-host: warning: MESSAGE" on the error stream.
void warn (const juce::String& message);
