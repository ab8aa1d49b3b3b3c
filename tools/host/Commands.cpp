/*
 * Carries out the host tool's commands against a plug-in bundle. Each run function loads an
 * instance through PluginLoader and prints its results to standard output; it returns 0, or 1
 * after fail has written a message to standard error. The rendering commands share render, which
 * checks the channel count and sets a matching bus layout. render then calls applySetup, which
 * loads state, chooses a program, sets values and saves state, in that order, before any audio
 * runs. The render, slice export and state save commands check their outputs against their inputs
 * and prepare folders before loading a plug-in.
 */
#include "tools/host/Commands.h"

#include "common/messageloop/MessageLoop.h"
#include "tools/host/BusLayouts.h"
#include "tools/host/DemoLoop.h"
#include "tools/host/EditorWindow.h"
#include "tools/host/HostState.h"
#include "tools/host/HostedParameters.h"
#include "tools/host/OutputFiles.h"
#include "tools/host/PluginLoader.h"
#include "tools/host/Renderer.h"
#include "tools/host/SettingsReport.h"
#include "tools/host/SliceExportClient.h"
#include "tools/host/WavFiles.h"
#include "tools/host/WindowCapture.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>

namespace
{
// State files over 16 MiB are refused before they are read into memory.
constexpr juce::int64 maxStateFileSize = 16 * 1024 * 1024;

void print (const juce::String& line) { std::cout << line << std::endl; }

void printAll (const juce::StringArray& lines)
{
    for (const auto& line : lines)
        print (line);
}

// "Label:    text", the texts of a block lined up; an empty label continues
// the line before.
juce::String labelled (const juce::String& label, const juce::String& text)
{
    // The label and its colon are padded to ten characters, so "Wrote" becomes "Wrote:" plus four
    // spaces. An empty label gives ten spaces, which keeps a continuation in the text column.
    return (label.isEmpty() ? juce::String() : label + ":").paddedRight (' ', 10) + text;
}

juce::String decibelsText (float magnitude)
{
    // Zero, negative and NaN magnitudes all fail this test and print as -inf.
    if (! (magnitude > 0.0f))
        return "-inf dBFS";
    // A peak of 0.5 gives about -6.0 dBFS and 1.2 gives +1.6. Values below 0.05 dB get no plus
    // sign, so a value that rounds to 0.0 never shows as +0.0.
    const auto db = 20.0 * std::log10 ((double) magnitude);
    return (db >= 0.05 ? "+" : "") + juce::String (db, 1) + " dBFS";
}

juce::String secondsText (double seconds) { return juce::String (seconds, 2) + " s"; }

bool readStateBlock (const juce::File& file, juce::MemoryBlock& block, juce::String& error)
{
    // The checks run in order and the first failure sets the message. The last check also rejects
    // data from which hoststate::pluginXml gets no element.
    if (! file.existsAsFile())
        error = "state file not found: " + file.getFullPathName();
    else if (file.getSize() > maxStateFileSize)
        error = "state file too large (over " + juce::String (maxStateFileSize / (1024 * 1024))
                + " MiB): " + file.getFullPathName();
    else if (! file.loadFileAsData (block) || hoststate::pluginXml (block) == nullptr)
        error = "not a state file: " + file.getFullPathName();
    else
        return true;
    return false;
}

bool loadStateFile (juce::AudioPluginInstance& instance, const juce::File& file, juce::String& error)
{
    juce::MemoryBlock block;
    if (! readStateBlock (file, block, error))
        return false;

    // A plug-in blob (as the plug-in itself writes it) is handed over the way
    // the host's own saved form would carry it.
    if (! hoststate::isHostBlob (block))
        block = hoststate::wrapComponentState (block);

    // The size is cast to int. The 16 MiB limit in readStateBlock keeps the block far below the
    // int range.
    instance.setStateInformation (block.getData(), (int) block.getSize());
    return true;
}

// Whether the plug-in has told the host to read its values again since this
// was made: JUCE's hosting passes that on as a change of parameter info, after
// it has read them.
class ValuesReport final : private juce::AudioProcessorListener
{
public:
    explicit ValuesReport (juce::AudioProcessor& processorToWatch) : processor (processorToWatch)
    {
        // The listener is added here and removed in the destructor, so a report must not outlive
        // the processor it watches.
        processor.addListener (this);
    }

    ~ValuesReport() override { processor.removeListener (this); }

    bool came = false;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // Once true, it stays true; later changes without parameter info do not reset it.
        came = came || details.parameterInfoChanged;
    }

    juce::AudioProcessor& processor;
};

constexpr int valuesReportTimeoutMs = 10000;

bool chooseProgram (juce::AudioPluginInstance& instance, const juce::String& program, juce::String& error)
{
    const auto count = instance.getNumPrograms();
    int index = -1;

    // A numeric argument is an index only if it is a whole number from 0 to count - 1. With 5
    // programs, 2 picks the third, while 2.5 or 7 gives the error below. Any other text is matched
    // against program names, ignoring case and the argument's surrounding spaces; the first match
    // wins.
    if (const auto number = hostedparams::parseNumber (program))
        index = (*number == std::floor (*number) && *number >= 0 && *number < count) ? (int) *number : -1;
    else
        for (int i = 0; i < count && index < 0; ++i)
            if (instance.getProgramName (i).equalsIgnoreCase (program.trim()))
                index = i;

    if (index < 0)
    {
        error = "no program \"" + program + "\" (there are " + juce::String (count) + ": 0 to "
                + juce::String (count - 1) + ")";
        return false;
    }

    // Choosing the current program again would bring no report to wait for, so the function
    // returns at once.
    if (index == instance.getCurrentProgram())
        return true;

    // The plug-in sets the program's values at once, but tells the host to
    // read them again only once the host's call has returned and a moment has
    // gone by, from the message loop. Until then this side still shows the
    // values of the program before.
    ValuesReport report (instance);
    instance.setCurrentProgram (index);
    // The report is registered before setCurrentProgram so that the notice cannot come before the
    // listener exists. The message loop is then pumped until the notice arrives or ten seconds
    // pass.
    if (! messageloop::pumpUntil ([&report] { return report.came; }, valuesReportTimeoutMs))
    {
        error = "the plug-in did not report the values of program " + juce::String (index) + " within "
                + juce::String (valuesReportTimeoutMs / 1000) + " s of choosing it";
        return false;
    }
    return true;
}

bool setValues (juce::AudioPluginInstance& instance, const SetupOptions& setup, juce::String& error)
{
    // Values are looked up and converted in turn. The first unknown ID or bad value stops the
    // loop, and values set before it stay set on the instance.
    for (const auto& [id, value] : setup.values)
    {
        auto* parameter = hostedparams::find (instance, id);
        if (parameter == nullptr)
        {
            error = "unknown parameter ID: " + id + " (see ondrel-host info)";
            return false;
        }

        // normalisedFor fills in error itself when it gives no value, so this branch adds no
        // message of its own.
        const auto normalised = hostedparams::normalisedFor (*parameter, value, error);
        if (! normalised.has_value())
            return false;

        parameter->setValueNotifyingHost (*normalised);
    }

    return true;
}

// Written beside the target and renamed over it, so that a failed write
// leaves the target as it was.
bool saveStateFile (juce::AudioPluginInstance& instance, const juce::File& file, juce::String& error)
{
    juce::MemoryBlock block;
    // The state is fetched first, so an empty blob is refused before any file is touched.
    instance.getStateInformation (block);

    const auto cannot = [&] (const juce::String& reason)
    {
        error = "cannot write the state to " + file.getFullPathName() + ": " + reason;
        return false;
    };

    if (block.isEmpty())
        return cannot ("the plug-in gave no state");
    if (file.isDirectory())
        return cannot ("it is a folder");

    // The stream's scope ends before the rename, so the temporary file is closed with all its data
    // written before it replaces the target.
    juce::TemporaryFile temp (file);
    {
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk())
            return cannot (out.getStatus().getErrorMessage());
        // The comma operator flushes before the status check, so a failure that shows up only on
        // flush is still caught.
        if (! out.write (block.getData(), block.getSize()) || (out.flush(), out.getStatus().failed()))
            return cannot (out.getStatus().getErrorMessage());
    }

    // std::rename replaces the target in one step. When it fails, errno gives the reason.
    if (std::rename (temp.getFile().getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
        return cannot (std::strerror (errno));

    return true;
}

bool applySetup (juce::AudioPluginInstance& instance, const SetupOptions& setup, juce::String& error)
{
    // The order sets precedence: a loaded state is the base, a chosen program overrides it,
    // explicit values override the program, and the save comes last so the file holds all three.
    if (setup.stateIn.has_value() && ! loadStateFile (instance, *setup.stateIn, error))
        return false;
    if (setup.program.has_value() && ! chooseProgram (instance, *setup.program, error))
        return false;
    if (! setValues (instance, setup, error))
        return false;
    if (setup.stateOut.has_value() && ! saveStateFile (instance, *setup.stateOut, error))
        return false;
    return true;
}

// Checks every output's folder before any work is done.
bool prepareFolders (const juce::Array<juce::File>& outputs, bool makeFolders, juce::String& error)
{
    for (const auto& file : outputs)
    {
        bool created = false;
        // prepareFolderFor sets created only when it made the folder. The first failure stops the
        // loop, so later outputs are not checked.
        if (! outputfiles::prepareFolderFor (file, makeFolders, created, error))
            return false;
        if (created)
            print (labelled ("Created", file.getParentDirectory().getFullPathName()));
    }
    return true;
}

struct RenderRequest
{
    double tempo = 120.0;
    int blockSize = 512;
    bool stopped = false;
    std::optional<double> tailSeconds; // the plug-in's own when empty
};

// What a command does with the instance after it rendered, while it is still
// prepared; false with a message on failure.
using AfterRender = std::function<bool (juce::AudioPluginInstance&, juce::String&)>;

// Renders audio at its own rate through a new instance set up as asked, and
// then the tail. `inspect` sees the instance once it is set up, before audio.
bool render (const juce::File& bundle, const WavAudio& input, const RenderRequest& request, const SetupOptions& setup,
             const std::function<void (juce::AudioPluginInstance&)>& inspect, juce::AudioBuffer<float>& output,
             int& tailSamples, juce::String& error, const AfterRender& afterRender = {})
{
    const auto channels = input.samples.getNumChannels();
    // More than two input channels are refused before any instance is created.
    if (channels > 2)
    {
        error = "the plug-in takes mono or stereo audio, not " + juce::String (channels) + " channels";
        return false;
    }

    PluginLoader loader (bundle);
    // The instance runs at the input file's own sample rate and the requested block size.
    auto instance = loader.createInstance (input.sampleRate, request.blockSize, error);
    if (instance == nullptr)
        return false;

    // Input and output get the same layout: mono for a one-channel file, stereo for a two-channel
    // one.
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    if (! instance->setBusesLayout (layoutOf (set, set)))
    {
        error = "the plug-in refused the " + set.getDescription() + " layout";
        return false;
    }

    if (! applySetup (*instance, setup, error))
        return false;

    if (inspect)
        inspect (*instance);

    const auto reported = instance->getTailLengthSeconds();
    // An explicit tail wins. Otherwise the plug-in's reported tail is used, and a non-finite
    // report falls back to maxTailSeconds. The result is clamped to 0..maxTailSeconds and
    // converted to samples: 1.5 s at 44100 Hz gives 66150.
    const auto tail = request.tailSeconds.value_or (std::isfinite (reported) ? reported : maxTailSeconds);
    tailSamples = (int) std::llround (juce::jlimit (0.0, maxTailSeconds, tail) * input.sampleRate);

    // Offline mode is set before prepareToPlay, so the plug-in is prepared already knowing it is
    // not running in real time.
    instance->setNonRealtime (true);
    instance->prepareToPlay (input.sampleRate, request.blockSize);

    TransportPlayHead playHead (input.sampleRate, request.tempo);
    playHead.setPlaying (! request.stopped);
    output = renderThrough (*instance, input.samples, playHead, { request.blockSize }, tailSamples);

    const bool finite = isFinite (output);
    // afterRender runs only on finite output, while the instance is still prepared.
    // releaseResources follows in every case.
    const bool done = finite && (afterRender == nullptr || afterRender (*instance, error));
    instance->releaseResources();

    // Non-finite output is reported even when afterRender, which did not run, would have set a
    // message.
    if (! finite)
    {
        error = "the plug-in produced non-finite samples";
        return false;
    }

    return done;
}

// Writes a render and says what went into the file; an integer format that
// clips is reported with the peak and the number of clipped samples.
bool writeRender (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                  WavSampleFormat format, juce::String& error)
{
    if (! writeWav (file, audio, sampleRate, format, error))
        return false;

    // The peak is measured after the file is written, so clipping gives a warning, not a failure.
    const auto level = measurePeak (audio);
    if (level.overFullScale > 0 && isInteger (format))
        warn (juce::String (level.overFullScale) + " samples clipped in " + file.getFullPathName() + ": the peak is "
              + decibelsText (level.peak) + " (" + juce::String (level.peak, 3) + "), and a " + describe (format)
              + " file stops at 0 dBFS; write 32-bit float (--format float, the default) or lower the level");

    return true;
}

juce::String layoutName (const juce::AudioChannelSet& set)
{
    if (set.isDisabled())
        return "disabled";
    if (set == juce::AudioChannelSet::mono())
        return "mono";
    if (set == juce::AudioChannelSet::stereo())
        return "stereo";
    return set.getDescription();
}

// The parameters as the plug-in shows them, with units; the listing of
// `info` also gives the range and the default of each.
void printParameters (juce::AudioPluginInstance& instance, bool withRangeAndDefault)
{
    // The header uses the same column widths as the rows below: index 5, right-aligned; ID 28;
    // name 22; and, with ranges, 18 and 14.
    print ("  " + juce::String ("index").paddedLeft (' ', 5) + "  " + juce::String ("ID").paddedRight (' ', 28) + "  "
           + juce::String ("name").paddedRight (' ', 22) + "  "
           + (withRangeAndDefault ? juce::String ("range").paddedRight (' ', 18) + "  "
                                        + juce::String ("default").paddedRight (' ', 14) + "  "
                                  : juce::String())
           + (withRangeAndDefault ? "current" : "value"));

    for (int i = 0; i < instance.getParameters().size(); ++i)
    {
        auto* parameter = instance.getHostedParameter (i);
        // Indices where getHostedParameter gives null are skipped, but the remaining rows keep
        // their own index numbers.
        if (parameter == nullptr)
            continue;

        const auto textId = hostedparams::textIdOf (*parameter);
        // A parameter with a text ID shows it, followed by the plain ID in parentheses; a
        // parameter without one shows only the plain ID.
        const auto id =
            textId.isEmpty() ? parameter->getParameterID() : textId + " (" + parameter->getParameterID() + ")";

        auto line = "  " + juce::String (i).paddedLeft (' ', 5) + "  " + id.paddedRight (' ', 28) + "  "
                    + parameter->getName (64).paddedRight (' ', 22) + "  ";
        if (withRangeAndDefault)
            line += hostedparams::rangeText (*parameter).paddedRight (' ', 18) + "  "
                    + hostedparams::displayText (*parameter, parameter->getDefaultValue()).paddedRight (' ', 14) + "  ";
        print (line + hostedparams::displayText (*parameter, parameter->getValue()));
    }
}

juce::String slugOf (const juce::String& name)
{
    juce::String slug;
    // Letters and digits are kept in lower case, and each run of other characters becomes one
    // hyphen. Hyphens are then trimmed from both ends, so "A  b!" gives "a-b".
    for (const auto c : name.toLowerCase())
        slug += juce::CharacterFunctions::isLetterOrDigit (c) ? juce::String::charToString (c)
                                                              : (slug.endsWithChar ('-') ? "" : "-");
    return slug.trimCharactersAtStart ("-").trimCharactersAtEnd ("-");
}
} // namespace

// It returns 1 so that a command can return fail(...) directly as its exit code.
int fail (const juce::String& message)
{
    std::cerr << "ondrel-host: " << message << std::endl;
    return 1;
}

void warn (const juce::String& message) { std::cerr << "ondrel-host: warning: " << message << std::endl; }

int runInfo (const juce::File& bundle)
{
    PluginLoader loader (bundle);
    juce::String error;
    // scan must succeed before the descriptions are read. The instance at 44100 Hz with 512-sample
    // blocks exists only to answer the queries below.
    if (! loader.scan (error))
        return fail (error);

    auto instance = loader.createInstance (44100.0, 512, error);
    if (instance == nullptr)
        return fail (error);

    const auto& description = *loader.getDescriptions().getFirst();
    print ("Bundle:      " + bundle.getFullPathName());
    print ("Plug-ins:    " + juce::String (loader.getDescriptions().size()));
    print ("Name:        " + description.name);
    print ("Vendor:      " + description.manufacturerName);
    print ("Category:    " + description.category);
    print ("Version:     " + description.version);
    print ("Format:      " + description.pluginFormatName + ", unique id 0x"
           + juce::String::toHexString (description.uniqueId) + ", "
           + (description.isInstrument ? "instrument" : "effect"));
    print ("Tail:        " + juce::String (instance->getTailLengthSeconds(), 2) + " s, latency "
           + juce::String (instance->getLatencySamples()) + " samples");

    // Input buses are listed first, then output buses, each with its current and default layout.
    for (const bool isInput : { true, false })
        for (int i = 0; i < instance->getBusCount (isInput); ++i)
            if (auto* bus = instance->getBus (isInput, i))
                print (juce::String (isInput ? "Input bus:   " : "Output bus:  ") + "\"" + bus->getName() + "\" "
                       + layoutName (bus->getCurrentLayout()) + " (default " + layoutName (bus->getDefaultLayout())
                       + ")");

    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    juce::StringArray layouts;
    // Each pair is only asked about through checkBusesLayoutSupported, so the instance's own
    // layout is not changed.
    for (const auto& [in, out] : { std::pair { mono, mono }, std::pair { stereo, stereo }, std::pair { mono, stereo } })
        layouts.add (layoutName (in) + " -> " + layoutName (out) + ": "
                     + (instance->checkBusesLayoutSupported (layoutOf (in, out)) ? "accepted" : "refused"));
    print ("Layouts:     " + layouts.joinIntoString (", "));

    print ({});
    print ("Parameters (" + juce::String (instance->getParameters().size()) + "):");
    printParameters (*instance, true);

    print ({});
    print ("Choices: --set takes the text (slices=8, freq=1/4) or the position in the list (slices=#4):");
    // Only discrete parameters that have a text ID are listed with their choices.
    for (int i = 0; i < instance->getParameters().size(); ++i)
        if (auto* parameter = instance->getHostedParameter (i))
            if (const auto id = hostedparams::textIdOf (*parameter);
                id.isNotEmpty() && hostedparams::isDiscrete (*parameter))
                printAll (settingsreport::wrapped ("  " + id, { hostedparams::choiceList (*parameter) }));

    print ({});
    const auto current = instance->getCurrentProgram();
    print ("Programs (" + juce::String (instance->getNumPrograms()) + "), current " + juce::String (current) + " \""
           + instance->getProgramName (current) + "\":");
    for (int i = 0; i < instance->getNumPrograms(); ++i)
        print ("  " + juce::String (i).paddedLeft (' ', 5) + "  " + instance->getProgramName (i));

    return 0;
}

int runRender (const juce::File& bundle, const RenderOptions& options)
{
    WavAudio input;
    juce::String error;
    if (! readWav (options.input, input, error))
        return fail (error);

    // Nothing the render writes may be a file it reads: the same name, a
    // link to it or a hard link.
    const auto& stateOut = options.setup.stateOut;
    if (outputfiles::isSameFile (options.output, options.input))
        return fail ("the output " + options.output.getFullPathName() + " is the input file "
                     + options.input.getFullPathName() + ": choose another output");
    if (options.setup.stateIn.has_value() && outputfiles::isSameFile (options.output, *options.setup.stateIn))
        return fail ("the output " + options.output.getFullPathName() + " is the state file it loads");
    if (stateOut.has_value() && (outputfiles::isSameFile (*stateOut, options.input) || *stateOut == options.output))
        return fail ("--save-state " + stateOut->getFullPathName() + " is the input or the output");

    juce::Array<juce::File> outputs { options.output };
    if (stateOut.has_value())
        outputs.add (*stateOut);
    // The folders for the audio output and the state output are prepared together, before any
    // plug-in is loaded, so a bad folder costs no render.
    if (! prepareFolders (outputs, options.makeFolders, error))
        return fail (error);

    print (labelled ("Bundle", bundle.getFullPathName()));

    juce::String randomness;
    // The setup is printed and the randomness captured while render still holds the set-up
    // instance. The randomness note is printed only after the render succeeds.
    const auto describeSetup = [&randomness] (juce::AudioPluginInstance& instance)
    {
        printAll (settingsreport::describe (instance));
        randomness = settingsreport::randomness (instance);
    };

    juce::AudioBuffer<float> output;
    int tailSamples = 0;
    // tailSeconds is passed through as given, so an empty value lets render use the plug-in's own
    // tail.
    const RenderRequest request { options.tempo, options.blockSize, options.stopped, options.tailSeconds };
    if (! render (bundle, input, request, options.setup, describeSetup, output, tailSamples, error))
        return fail (error);

    if (randomness.isNotEmpty())
        print (labelled ("Takes", randomness + ": every render is a new take"));

    if (! writeRender (options.output, output, input.sampleRate, options.format, error))
        return fail (error);

    const auto level = measurePeak (output);
    print (labelled ("Wrote", options.output.getFullPathName()));
    // Each duration is a sample count divided by the input's rate, printed to two decimals.
    print (labelled (
        "", describe (options.format) + ", " + juce::String (output.getNumChannels()) + " ch, "
                + juce::String (input.sampleRate) + " Hz, " + secondsText (output.getNumSamples() / input.sampleRate)
                + " (" + secondsText (input.samples.getNumSamples() / input.sampleRate) + " of input and a "
                + secondsText (tailSamples / input.sampleRate) + " tail), peak " + decibelsText (level.peak)));
    // A float file keeps peaks above full scale, so this is only a note; for integer formats,
    // writeRender warns instead.
    if (level.overFullScale > 0 && ! isInteger (options.format))
        print (labelled ("", "above full scale, kept by the float file: lower the level before an integer export"));
    if (stateOut.has_value())
        print (labelled ("State", stateOut->getFullPathName()));
    return 0;
}

int runExportSlice (const juce::File& bundle, const ExportSliceOptions& options)
{
    const auto& renderOptions = options.render;
    WavAudio input;
    juce::String error;
    if (! readWav (renderOptions.input, input, error))
        return fail (error);

    const auto& stateOut = renderOptions.setup.stateOut;
    // Only the state output is checked against the input, because the slice's path comes from the
    // plug-in rather than from the options.
    if (stateOut.has_value() && outputfiles::isSameFile (*stateOut, renderOptions.input))
        return fail ("--save-state " + stateOut->getFullPathName() + " is the input file");
    if (stateOut.has_value() && ! prepareFolders ({ *stateOut }, renderOptions.makeFolders, error))
        return fail (error);

    print (labelled ("Bundle", bundle.getFullPathName()));

    juce::String path;
    const auto exportSlice = [&] (juce::AudioPluginInstance& instance, juce::String& message)
    {
        // The slice number is one-based on the command line and passed on zero-based, so slice 1
        // becomes index 0. An empty path counts as failure, with the message set by
        // exportSliceThrough.
        path = exportSliceThrough (instance, options.sliceNumber - 1, message);
        return path.isNotEmpty();
    };

    // No tail unless asked for: the slice comes from the last capture, which
    // captures of the tail's silence would replace.
    const RenderRequest request { renderOptions.tempo, renderOptions.blockSize, renderOptions.stopped,
                                  renderOptions.tailSeconds.value_or (0.0) };
    const auto describeSetup = [] (juce::AudioPluginInstance& instance)
    { printAll (settingsreport::describe (instance)); };

    juce::AudioBuffer<float> output;
    int tailSamples = 0;
    // The rendered audio itself is not written anywhere; the result is the slice exported during
    // afterRender.
    if (! render (bundle, input, request, renderOptions.setup, describeSetup, output, tailSamples, error, exportSlice))
        return fail (error);

    // The path alone on the last line, for scripts.
    print (path);
    return 0;
}

int runDemo (const juce::File& bundle, const juce::File& outputDir)
{
    constexpr double sampleRate = 44100.0, tempo = 120.0;
    const char* const programs[] = { "Everyday Chop", "Stutter", "Breakbeat Cut", "Dusty Loop", "Echo Trail" };
    const auto format = WavSampleFormat::float32;

    // Whether the folder existed is read before createDirectory, which also succeeds when the
    // folder is already there.
    const auto existed = outputDir.isDirectory();
    if (const auto result = outputDir.createDirectory(); result.failed())
        return fail ("cannot create the folder " + outputDir.getFullPathName() + ": " + result.getErrorMessage());

    print (labelled ("Bundle", bundle.getFullPathName()));
    print (labelled ("Folder", outputDir.getFullPathName() + (existed ? "" : " (created)")));

    // The song is built once, and every program renders the same input.
    const WavAudio song { makeDemoSong (sampleRate, tempo), sampleRate };
    const auto songSeconds = song.samples.getNumSamples() / sampleRate;
    const auto loopFile = outputDir.getChildFile ("demo-loop.wav");

    juce::String error;
    if (! writeWav (loopFile, song.samples, sampleRate, format, error))
        return fail (error);

    constexpr int nameWidth = 20;
    print ({});
    print ("  " + loopFile.getFileName().paddedRight (' ', nameWidth) + "the input: " + juce::String (demoSongBars())
           + " bars of drums and bass at " + juce::String (tempo, 0) + " bpm (" + juce::String (songSeconds, 1)
           + " s), dry");

    // Each program's render overwrites tailSeconds, so the closing note reports the last one's
    // tail.
    double tailSeconds = 0.0;
    for (const auto* program : programs)
    {
        // Each program gets a fresh instance from render, with only that program chosen and no
        // state or values.
        SetupOptions setup;
        setup.program = program;

        juce::String summary;
        const auto describeProgram = [&summary] (juce::AudioPluginInstance& instance)
        {
            summary = "program " + settingsreport::programText (instance) + ": "
                      + settingsreport::valueText (instance, "freq") + " steps, "
                      + settingsreport::valueText (instance, "slices") + " slices";
            if (const auto beats = settingsreport::listeningBeats (instance))
            {
                const auto span = settingsreport::beatsText (*beats);
                // A leading "1 " is dropped from the span text, so a count of one is not spelt
                // out.
                summary += "; listens during the first " + (span.startsWith ("1 ") ? span.substring (2) : span);
            }
        };

        juce::AudioBuffer<float> sliced;
        int tailSamples = 0;
        const auto file = outputDir.getChildFile (slugOf (program) + ".wav");
        // A render or write failure ends the whole demo, and files already written stay.
        if (! render (bundle, song, { tempo, 512, false, {} }, setup, describeProgram, sliced, tailSamples, error)
            || ! writeRender (file, sliced, sampleRate, format, error))
            return fail (error);

        tailSeconds = tailSamples / sampleRate;
        print ("  " + file.getFileName().paddedRight (' ', nameWidth) + summary);
        if (const auto level = measurePeak (sliced); level.overFullScale > 0)
            print (juce::String().paddedRight (' ', nameWidth + 2) + "peaks at " + decibelsText (level.peak)
                   + ", above full scale: the float file keeps it");
    }

    print ({});
    printAll ({
        "Each sliced file is the loop through the plug-in, then its " + juce::String (tailSeconds, 1) + " s tail.",
        "It starts by listening: the slicer replays the slices of the window before the current one, so",
        "until its first window has gone by there is nothing yet to replay. At full wet that part is all",
        "but silent, with a lower mix the dry input sounds through; the chopping starts after it.",
        "Slice order and effects are rolled at random: every run of the demo is a new take.",
    });
    return 0;
}

int runStateSave (const juce::File& bundle, const juce::File& output, SetupOptions setup, bool makeFolders)
{
    juce::String error;
    if (! prepareFolders ({ output }, makeFolders, error))
        return fail (error);

    print (labelled ("Bundle", bundle.getFullPathName()));

    PluginLoader loader (bundle);
    auto instance = loader.createInstance (44100.0, 512, error);
    if (instance == nullptr)
        return fail (error);

    // The output is put into stateOut, so applySetup saves it as its last step, after any state,
    // program and values.
    setup.stateOut = output;
    if (! applySetup (*instance, setup, error))
        return fail (error);

    printAll (settingsreport::describe (*instance));
    print (labelled ("Wrote", output.getFullPathName()));
    return 0;
}

int runStateShow (const juce::File& bundle, const juce::File& stateFile)
{
    juce::MemoryBlock block;
    juce::String error;
    // The file is read and checked here, so a bad file fails before any plug-in is loaded;
    // loadStateFile then reads it again for the instance.
    if (! readStateBlock (stateFile, block, error))
        return fail (error);

    print (labelled ("Bundle", bundle.getFullPathName()));
    print (labelled ("State", stateFile.getFullPathName()));

    PluginLoader loader (bundle);
    auto instance = loader.createInstance (44100.0, 512, error);
    if (instance == nullptr || ! loadStateFile (*instance, stateFile, error))
        return fail (error);

    printAll (settingsreport::describe (*instance));
    print ({});
    printParameters (*instance, false);
    return 0;
}

int runStateShowXml (const juce::File& stateFile)
{
    juce::MemoryBlock block;
    juce::String error;
    if (! readStateBlock (stateFile, block, error))
        return fail (error);

    // readStateBlock has already confirmed that pluginXml gives an element for this block, so the
    // pointer is dereferenced without a check.
    print (hoststate::pluginXml (block)->toString());
    return 0;
}

int runScreenshot (const juce::File& bundle, const ScreenshotOptions& options)
{
    // The display is checked first, before any plug-in is loaded.
    if (! hasDisplay())
        return fail ("screenshot needs an X display and DISPLAY is not set; run it inside one, e.g. "
                     "tests/window/with-display.sh ondrel-host screenshot ...");

    constexpr double sampleRate = 44100.0, tempo = 120.0;
    constexpr int blockSize = 512;

    PluginLoader loader (bundle);
    juce::String error;
    auto instance = loader.createInstance (sampleRate, blockSize, error);
    if (instance == nullptr)
        return fail (error);

    const auto stereo = juce::AudioChannelSet::stereo();
    if (! instance->setBusesLayout (layoutOf (stereo, stereo)))
        return fail ("the plug-in refused the stereo layout");
    if (! applySetup (*instance, options.setup, error))
        return fail (error);

    instance->prepareToPlay (sampleRate, blockSize);

    // The demo loop, repeated for as long as asked, played with the transport
    // running so the editor has slices to show.
    const auto loop = makeDemoLoop (sampleRate, tempo, 2, 1);
    // The input is sized to the requested length and filled with copies of the loop, the last copy
    // cut short: 5 s at 44100 Hz makes 220500 samples.
    juce::AudioBuffer<float> input (loop.getNumChannels(), juce::roundToInt (options.seconds * sampleRate));
    for (int start = 0; start < input.getNumSamples(); start += loop.getNumSamples())
        for (int ch = 0; ch < input.getNumChannels(); ++ch)
            input.copyFrom (ch, start, loop, ch, 0, juce::jmin (loop.getNumSamples(), input.getNumSamples() - start));

    TransportPlayHead playHead (sampleRate, tempo);
    renderThrough (*instance, input, playHead, { blockSize });

    const auto picture = screenshotEditor (*instance, options.scale, error);
    // Resources are released before the picture is checked, so they are freed on failure too.
    instance->releaseResources();
    if (! picture.isValid())
        return fail (error);

    juce::MemoryOutputStream png;
    // Evaluation stops at the first failure, so the folder is created only after the PNG has been
    // encoded.
    if (! juce::PNGImageFormat().writeImageToStream (picture, png)
        || ! options.output.getParentDirectory().createDirectory()
        || ! options.output.replaceWithData (png.getData(), png.getDataSize()))
        return fail ("cannot write " + options.output.getFullPathName());

    print ("Wrote " + options.output.getFullPathName() + " (" + juce::String (picture.getWidth()) + " x "
           + juce::String (picture.getHeight()) + ")");
    return 0;
}
