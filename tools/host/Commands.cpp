#include "Commands.h"

#include "BusLayouts.h"
#include "DemoLoop.h"
#include "EditorWindow.h"
#include "HostState.h"
#include "HostedParameters.h"
#include "PluginLoader.h"
#include "Renderer.h"
#include "WavFiles.h"
#include "WindowCapture.h"

#include <cmath>
#include <iostream>

namespace
{
constexpr juce::int64 maxStateFileSize = 16 * 1024 * 1024;

void print (const juce::String& line) { std::cout << line << std::endl; }

// The parameter IDs the plug-in documents, so that the listing can name the
// numeric IDs a host sees.
juce::StringArray knownParameterIds()
{
    juce::StringArray ids { "freq", "lock", "length", "slices", "random", "mix", "feedback", "smooth" };
    for (auto* fx : { "double", "stretch", "pan", "reverse", "reverb", "filter", "flutter", "tape", "crush" })
    {
        ids.add (juce::String (fx) + "_chance");
        ids.add (juce::String (fx) + "_amt");
    }
    return ids;
}

juce::String textIdOf (const juce::HostedAudioProcessorParameter& parameter)
{
    for (const auto& id : knownParameterIds())
        if (hostedparams::vst3IdFor (id) == parameter.getParameterID())
            return id;
    return {};
}

bool loadStateFile (juce::AudioPluginInstance& instance, const juce::File& file, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "state file not found: " + file.getFullPathName();
        return false;
    }

    if (file.getSize() > maxStateFileSize)
    {
        error = "state file too large: " + file.getFullPathName();
        return false;
    }

    juce::MemoryBlock block;
    if (! file.loadFileAsData (block) || hoststate::pluginXml (block) == nullptr)
    {
        error = "not a state file: " + file.getFullPathName();
        return false;
    }

    // A plug-in blob (as the plug-in itself writes it) is handed over the way
    // the host's own saved form would carry it.
    if (! hoststate::isHostBlob (block))
        block = hoststate::wrapComponentState (block);

    instance.setStateInformation (block.getData(), (int) block.getSize());
    return true;
}

bool chooseProgram (juce::AudioPluginInstance& instance, const juce::String& program, juce::String& error)
{
    const auto count = instance.getNumPrograms();
    int index = -1;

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

    instance.setCurrentProgram (index);
    hostedparams::syncWithPlugin (instance);
    return true;
}

bool setValues (juce::AudioPluginInstance& instance, const SetupOptions& setup, juce::String& error)
{
    for (const auto& [id, value] : setup.values)
    {
        auto* parameter = hostedparams::find (instance, id);
        if (parameter == nullptr)
        {
            error = "unknown parameter ID: " + id;
            return false;
        }

        const auto normalised = hostedparams::normalisedFor (*parameter, value, error);
        if (! normalised.has_value())
            return false;

        parameter->setValueNotifyingHost (*normalised);
    }

    hostedparams::syncWithPlugin (instance);
    return true;
}

bool saveStateFile (juce::AudioPluginInstance& instance, const juce::File& file, juce::String& error)
{
    juce::MemoryBlock block;
    instance.getStateInformation (block);

    if (block.isEmpty() || ! file.getParentDirectory().createDirectory()
        || ! file.replaceWithData (block.getData(), block.getSize()))
    {
        error = "cannot write the state to " + file.getFullPathName();
        return false;
    }

    return true;
}

bool applySetup (juce::AudioPluginInstance& instance, const SetupOptions& setup, juce::String& error)
{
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

// Renders audio at its own rate through a new instance set up as asked.
bool render (const juce::File& bundle, const WavAudio& input, double tempo, int blockSize, bool stopped,
             const SetupOptions& setup, juce::AudioBuffer<float>& output, juce::String& error)
{
    const auto channels = input.samples.getNumChannels();
    if (channels > 2)
    {
        error = "the plug-in takes mono or stereo audio, not " + juce::String (channels) + " channels";
        return false;
    }

    PluginLoader loader (bundle);
    auto instance = loader.createInstance (input.sampleRate, blockSize, error);
    if (instance == nullptr)
        return false;

    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    if (! instance->setBusesLayout (layoutOf (set, set)))
    {
        error = "the plug-in refused the " + set.getDescription() + " layout";
        return false;
    }

    if (! applySetup (*instance, setup, error))
        return false;

    instance->setNonRealtime (true);
    instance->prepareToPlay (input.sampleRate, blockSize);

    TransportPlayHead playHead (input.sampleRate, tempo);
    playHead.setPlaying (! stopped);
    output = renderThrough (*instance, input.samples, playHead, { blockSize });

    instance->releaseResources();

    if (! isFinite (output))
    {
        error = "the plug-in produced non-finite samples";
        return false;
    }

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
} // namespace

int fail (const juce::String& message)
{
    std::cerr << "ondrel-host: " << message << std::endl;
    return 1;
}

int runInfo (const juce::File& bundle)
{
    PluginLoader loader (bundle);
    juce::String error;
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

    for (const bool isInput : { true, false })
        for (int i = 0; i < instance->getBusCount (isInput); ++i)
            if (auto* bus = instance->getBus (isInput, i))
                print (juce::String (isInput ? "Input bus:   " : "Output bus:  ") + "\"" + bus->getName() + "\" "
                       + layoutName (bus->getCurrentLayout()) + " (default " + layoutName (bus->getDefaultLayout())
                       + ")");

    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    juce::StringArray layouts;
    for (const auto& [in, out] : { std::pair { mono, mono }, std::pair { stereo, stereo }, std::pair { mono, stereo } })
        layouts.add (layoutName (in) + " -> " + layoutName (out) + ": "
                     + (instance->checkBusesLayoutSupported (layoutOf (in, out)) ? "accepted" : "refused"));
    print ("Layouts:     " + layouts.joinIntoString (", "));

    print ({});
    print ("Parameters (" + juce::String (instance->getParameters().size()) + "):");
    print ("  index  ID                            name                    default                 current");

    for (int i = 0; i < instance->getParameters().size(); ++i)
    {
        auto* parameter = instance->getHostedParameter (i);
        if (parameter == nullptr)
            continue;

        const auto textId = textIdOf (*parameter);
        const auto id =
            textId.isEmpty() ? parameter->getParameterID() : textId + " (" + parameter->getParameterID() + ")";
        const auto defaultValue = parameter->getDefaultValue();
        const auto defaults = juce::String (defaultValue, 4) + " \"" + parameter->getText (defaultValue, 64) + "\"";

        print ("  " + juce::String (i).paddedLeft (' ', 5) + "  " + id.paddedRight (' ', 28) + "  "
               + parameter->getName (64).paddedRight (' ', 22) + "  " + defaults.paddedRight (' ', 22) + "  \""
               + parameter->getCurrentValueAsText() + "\"");
    }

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

    juce::AudioBuffer<float> output;
    if (! render (bundle, input, options.tempo, options.blockSize, options.stopped, options.setup, output, error))
        return fail (error);

    if (! writeWav24 (options.output, output, input.sampleRate, error))
        return fail (error);

    print ("Wrote " + options.output.getFullPathName() + " (" + juce::String (output.getNumSamples()) + " samples, "
           + juce::String (output.getNumChannels()) + " ch, " + juce::String (input.sampleRate) + " Hz)");
    return 0;
}

int runDemo (const juce::File& bundle, const juce::File& outputDir)
{
    constexpr double sampleRate = 44100.0, tempo = 120.0;

    if (! outputDir.createDirectory())
        return fail ("cannot create " + outputDir.getFullPathName());

    WavAudio loop { makeDemoLoop (sampleRate, tempo, 2, 1), sampleRate };
    const auto loopFile = outputDir.getChildFile ("demo-loop.wav");
    const auto slicedFile = outputDir.getChildFile ("demo-sliced.wav");

    juce::String error;
    if (! writeWav24 (loopFile, loop.samples, sampleRate, error))
        return fail (error);

    SetupOptions setup;
    setup.program = "Everyday Chop";

    juce::AudioBuffer<float> sliced;
    if (! render (bundle, loop, tempo, 512, false, setup, sliced, error)
        || ! writeWav24 (slicedFile, sliced, sampleRate, error))
        return fail (error);

    print ("Demo loop:   " + loopFile.getFullPathName());
    print ("Sliced:      " + slicedFile.getFullPathName() + "  (program \"Everyday Chop\", 120 bpm)");
    return 0;
}

int runStateSave (const juce::File& bundle, const juce::File& output, SetupOptions setup)
{
    PluginLoader loader (bundle);
    juce::String error;
    auto instance = loader.createInstance (44100.0, 512, error);
    if (instance == nullptr)
        return fail (error);

    setup.stateOut = output;
    if (! applySetup (*instance, setup, error))
        return fail (error);

    print ("Wrote " + output.getFullPathName());
    return 0;
}

int runStateShow (const juce::File& stateFile)
{
    if (! stateFile.existsAsFile())
        return fail ("state file not found: " + stateFile.getFullPathName());
    if (stateFile.getSize() > maxStateFileSize)
        return fail ("state file too large: " + stateFile.getFullPathName());

    juce::MemoryBlock block;
    stateFile.loadFileAsData (block);

    const auto xml = hoststate::pluginXml (block);
    if (xml == nullptr)
        return fail ("not a state file: " + stateFile.getFullPathName());

    print (xml->toString());
    return 0;
}

int runScreenshot (const juce::File& bundle, const ScreenshotOptions& options)
{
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
    juce::AudioBuffer<float> input (loop.getNumChannels(), juce::roundToInt (options.seconds * sampleRate));
    for (int start = 0; start < input.getNumSamples(); start += loop.getNumSamples())
        for (int ch = 0; ch < input.getNumChannels(); ++ch)
            input.copyFrom (ch, start, loop, ch, 0, juce::jmin (loop.getNumSamples(), input.getNumSamples() - start));

    TransportPlayHead playHead (sampleRate, tempo);
    renderThrough (*instance, input, playHead, { blockSize });

    const auto picture = screenshotEditor (*instance, options.scale, error);
    instance->releaseResources();
    if (! picture.isValid())
        return fail (error);

    juce::MemoryOutputStream png;
    if (! juce::PNGImageFormat().writeImageToStream (picture, png)
        || ! options.output.getParentDirectory().createDirectory()
        || ! options.output.replaceWithData (png.getData(), png.getDataSize()))
        return fail ("cannot write " + options.output.getFullPathName());

    print ("Wrote " + options.output.getFullPathName() + " (" + juce::String (picture.getWidth()) + " x "
           + juce::String (picture.getHeight()) + ")");
    return 0;
}
