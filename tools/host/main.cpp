#include "Commands.h"
#include "EditorWindow.h"
#include "HostedParameters.h"
#include "PluginLocation.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>

#ifndef ONDREL_BUNDLE_NAME
#define ONDREL_BUNDLE_NAME "Norvane Ondrel.vst3"
#endif
#ifndef ONDREL_BUNDLE_FROM_EXECUTABLE
#define ONDREL_BUNDLE_FROM_EXECUTABLE ""
#endif
#ifndef ONDREL_BUILD_ROOT_FROM_EXECUTABLE
#define ONDREL_BUILD_ROOT_FROM_EXECUTABLE ""
#endif

namespace
{
const char* const usage =
    R"(ondrel-host: loads the Norvane Ondrel VST3 bundle through JUCE's VST3 hosting, as a DAW does.

Usage:
  ondrel-host info
  ondrel-host render IN.wav OUT.wav [--tempo BPM] [--block N] [--program K] [--set ID=VALUE ...]
                     [--state FILE] [--save-state FILE] [--stopped] [--format float|24|16]
                     [--tail SECONDS] [--mkdir]
  ondrel-host export-slice IN.wav SLICE [--tempo BPM] [--block N] [--program K]
                     [--set ID=VALUE ...] [--state FILE] [--save-state FILE] [--stopped]
                     [--tail SECONDS]
  ondrel-host demo [OUT_DIR]
  ondrel-host state save FILE [--program K] [--set ID=VALUE ...] [--state FILE] [--mkdir]
  ondrel-host state show FILE [--xml]
  ondrel-host screenshot OUT.png [--scale K] [--seconds S] [--program K] [--set ID=VALUE ...]
                     [--state FILE]
  ondrel-host help

Every command takes --plugin PATH, the VST3 bundle to load. Without it the bundle is looked for
beside ondrel-host, in the build tree ondrel-host was built in, in ~/.vst3, /usr/local/lib/vst3
and /usr/lib/vst3; every command prints the one it loaded.

  info               what the host sees: identity, buses, parameters with their ranges, units and
                     choices, programs
  render             plays IN.wav at its own sample rate through the plug-in with a running
                     transport, then its tail, and writes OUT.wav; prints the program and every
                     setting used. OUT.wav may not be IN.wav (nor a link to it); its folder must
                     exist (or add --mkdir)
  export-slice       plays IN.wav through the plug-in as render does (with no tail unless
                     asked for), then has the plug-in export slice SLICE (1 for the first) of
                     its last capture as a WAV file, the export that dragging the slice out of
                     its slice strip makes, and prints the file's path on the last line (in the
                     folder "Tessel" inside the temporary folder)
  demo               renders an eight-bar loop of drums and bass through several factory programs
                     into OUT_DIR (default: demo in the build tree, else ./ondrel-demo): the loop as
                     demo-loop.wav and one file per program, named after it (everyday-chop.wav, ...)
  state save         writes the state of a new instance after the given settings
  state show         prints a state file's program and settings as `info` shows them (with
                     --xml: the plug-in's XML as stored)
  screenshot         plays the demo loop through the plug-in with a running transport, opens
                     its editor in a window and writes a PNG of it; needs an X display
                     (tests/window/with-display.sh starts one)

  --tempo BPM, -t    song tempo, 20 to 999 (default 120)
  --block N, -b      block size in samples, 16 to 8192 (default 512)
  --program K, -p    a program by number (0 to 8) or by name ("Everyday Chop")
  --set ID=VALUE, -s a parameter by its ID (e.g. freq, mix, pan_chance) and a value as `info`
                     shows it: a number in range, unit optional (smooth=5 or smooth=5ms), or for
                     a choice its text (slices=8, freq=1/4, lock=Off) or its position in the list
                     from #0 (slices=#4 is "8")
  --state FILE       loads a state file before the program and --set values
  --save-state FILE  writes the state after the setup, before rendering
  --stopped          renders with the transport stopped
  --scale K          the window at K times the editor's own size, 0.6 to 2.5 (default 1)
  --seconds S        seconds of the demo loop played before the picture, 0 to 60 (default 4)
  --format F, -f     the output's samples: float (32-bit float, the default, keeps peaks above
                     full scale), 24 or 16 (integer; samples above full scale are clipped, and
                     the render says how many and how loud the peak was)
  --tail SECONDS     how long to go on after the input, with silence in and the transport still
                     playing, so that repeats, echoes and reverb ring out (default: the tail the
                     plug-in reports, 3 s; 0 for none; at most 60)
  --mkdir            creates a missing output folder

Takes: the slicer plays its slices in a random order and rolls its effects at random by their
chances (and moves knobs within their vary ranges), so two renders of the same settings differ.
The plug-in offers no fixed seed; `render` prints the program and settings so a take can be
described and set up again.
)";

// Command-line words after the command, with option values taken one by one.
class Arguments
{
public:
    explicit Arguments (juce::StringArray words) : args (std::move (words)) {}

    bool empty() const { return next >= args.size(); }
    juce::String take() { return args[next++]; }

    // The value after an option; false with a message when it is missing.
    bool value (const juce::String& option, juce::String& result, juce::String& error)
    {
        if (empty() || args[next].startsWith ("--"))
        {
            error = option + " needs a value";
            return false;
        }
        result = take();
        return true;
    }

private:
    juce::StringArray args;
    int next = 0;
};

// The short forms and the options of two dashes they stand for.
const std::pair<const char*, const char*> shortOptions[] = {
    { "-t", "--tempo" }, { "-b", "--block" },  { "-p", "--program" },
    { "-s", "--set" },   { "-f", "--format" }, { "-h", "--help" },
};

const char* const longOptions[] = { "--tempo",      "--block",   "--program", "--set",  "--state",
                                    "--save-state", "--stopped", "--format",  "--tail", "--mkdir",
                                    "--plugin",     "--xml",     "--help" };

// Spells the command line one way: short options in their long form, and
// "--option=value" as two words.
juce::StringArray normalised (const juce::StringArray& words)
{
    juce::StringArray result;
    for (const auto& word : words)
    {
        auto spelled = word;
        for (const auto& [shortForm, longForm] : shortOptions)
            if (word == shortForm)
                spelled = longForm;

        if (spelled.startsWith ("--") && spelled.containsChar ('='))
        {
            result.add (spelled.upToFirstOccurrenceOf ("=", false, false));
            result.add (spelled.fromFirstOccurrenceOf ("=", false, false));
        }
        else
        {
            result.add (spelled);
        }
    }
    return result;
}

// An option nobody knows, with the long form when it was written with one dash.
juce::String unknownOption (const juce::String& option)
{
    for (const auto* known : longOptions)
        if (option == juce::String (known).substring (1))
            return "unknown option " + option + ": options take two dashes, " + known;
    return "unknown option " + option + " (see ondrel-host help)";
}

// A word in the place of an option that looks like one ("-x", "--x"), not
// like a file name or a negative number.
bool looksLikeOption (const juce::String& word)
{
    return word.startsWith ("-") && word.length() > 1 && ! hostedparams::parseNumber (word).has_value();
}

bool parseInteger (const juce::String& text, int lowest, int highest, const juce::String& what, int& result,
                   juce::String& error)
{
    const auto number = hostedparams::parseNumber (text);
    if (! number.has_value() || *number != std::floor (*number) || *number < lowest || *number > highest)
    {
        error = what + " must be a whole number from " + juce::String (lowest) + " to " + juce::String (highest)
                + ", not \"" + text + "\"";
        return false;
    }
    result = (int) *number;
    return true;
}

// Reads the options that set an instance up; unknown options are an error.
bool parseSetupOption (const juce::String& option, Arguments& args, SetupOptions& setup, juce::String& error)
{
    juce::String value;

    if (option == "--program")
    {
        if (! args.value (option, value, error))
            return false;
        setup.program = value;
        return true;
    }

    if (option == "--set")
    {
        if (! args.value (option, value, error))
            return false;
        if (! value.containsChar ('=') || value.upToFirstOccurrenceOf ("=", false, false).trim().isEmpty())
        {
            error = "--set takes ID=VALUE, not \"" + value + "\"";
            return false;
        }
        setup.values.emplace_back (value.upToFirstOccurrenceOf ("=", false, false).trim(),
                                   value.fromFirstOccurrenceOf ("=", false, false).trim());
        return true;
    }

    if (option == "--state")
    {
        if (! args.value (option, value, error))
            return false;
        setup.stateIn = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        return true;
    }

    error = unknownOption (option);
    return false;
}

juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

pluginlocation::Layout buildLayout()
{
    return { ONDREL_BUNDLE_NAME, ONDREL_BUNDLE_FROM_EXECUTABLE, ONDREL_BUILD_ROOT_FROM_EXECUTABLE };
}

// The executable itself, however it was started (by a path, through PATH or a link).
juce::File executable() { return juce::File::getSpecialLocation (juce::File::hostApplicationPath); }

bool parseRenderOption (const juce::String& word, Arguments& args, RenderOptions& options, juce::String& error)
{
    juce::String value;

    if (word == "--stopped")
        options.stopped = true;
    else if (word == "--mkdir")
        options.makeFolders = true;
    else if (word == "--tempo")
    {
        if (! args.value (word, value, error))
            return false;
        const auto tempo = hostedparams::parseNumber (value);
        if (! tempo.has_value() || *tempo < 20.0 || *tempo > 999.0)
        {
            error = "--tempo must be a number from 20 to 999, not \"" + value + "\"";
            return false;
        }
        options.tempo = *tempo;
    }
    else if (word == "--block")
        return args.value (word, value, error) && parseInteger (value, 16, 8192, "--block", options.blockSize, error);
    else if (word == "--format")
    {
        if (! args.value (word, value, error))
            return false;
        if (value == "float" || value == "32f" || value == "32")
            options.format = WavSampleFormat::float32;
        else if (value == "24")
            options.format = WavSampleFormat::int24;
        else if (value == "16")
            options.format = WavSampleFormat::int16;
        else
        {
            error = "--format takes float, 24 or 16, not \"" + value + "\"";
            return false;
        }
    }
    else if (word == "--tail")
    {
        if (! args.value (word, value, error))
            return false;
        const auto seconds = hostedparams::parseNumber (value);
        if (! seconds.has_value() || *seconds < 0.0 || *seconds > maxTailSeconds)
        {
            error = "--tail must be a number of seconds from 0 to " + juce::String (maxTailSeconds, 0) + ", not \""
                    + value + "\"";
            return false;
        }
        options.tailSeconds = *seconds;
    }
    else if (word == "--save-state")
    {
        if (! args.value (word, value, error))
            return false;
        options.setup.stateOut = fileArgument (value);
    }
    else
        return parseSetupOption (word, args, options.setup, error);

    return true;
}

// Reads the options of a render into options and the other words into
// positional; false with a message on a bad option.
bool parseRenderOptions (Arguments& args, RenderOptions& options, juce::StringArray& positional, juce::String& error)
{
    while (! args.empty())
    {
        const auto word = args.take();
        if (! looksLikeOption (word))
            positional.add (word);
        else if (! parseRenderOption (word, args, options, error))
            return false;
    }
    return true;
}

int run (juce::StringArray words)
{
    words = normalised (words);

    // --plugin may come anywhere.
    std::optional<juce::File> chosenBundle;
    for (int i = words.indexOf ("--plugin"); i >= 0; i = words.indexOf ("--plugin"))
    {
        if (i + 1 >= words.size() || words[i + 1].startsWith ("--"))
            return fail ("--plugin needs a path");
        chosenBundle = fileArgument (words[i + 1]);
        words.removeRange (i, 2);
    }

    // The bundle, found when a command needs one.
    const auto bundle = [&chosenBundle]() -> std::optional<juce::File>
    {
        if (chosenBundle.has_value())
            return chosenBundle;
        if (auto found = pluginlocation::findBundle (executable(), buildLayout()))
            return found;

        juce::StringArray places;
        for (const auto& candidate : pluginlocation::bundleCandidates (executable(), buildLayout()))
            places.add (candidate.getFullPathName());
        fail ("no plug-in bundle found; looked for " + places.joinIntoString (", ") + ". Give one with --plugin PATH");
        return std::nullopt;
    };

    Arguments args (words);
    const auto command = args.empty() ? juce::String ("help") : args.take();
    juce::String error;

    if (command == "help" || words.contains ("--help"))
    {
        std::cout << usage;
        return 0;
    }

    if (command == "info")
    {
        if (! args.empty())
            return fail ("info takes no arguments");
        const auto found = bundle();
        return found.has_value() ? runInfo (*found) : 1;
    }

    if (command == "demo")
    {
        auto dir =
            pluginlocation::defaultDemoFolder (executable(), juce::File::getCurrentWorkingDirectory(), buildLayout());
        if (! args.empty())
        {
            const auto word = args.take();
            if (looksLikeOption (word))
                return fail (unknownOption (word));
            dir = fileArgument (word);
        }
        if (! args.empty())
            return fail ("demo takes one folder at most");
        const auto found = bundle();
        return found.has_value() ? runDemo (*found, dir) : 1;
    }

    if (command == "render")
    {
        RenderOptions options;
        juce::StringArray files;
        if (! parseRenderOptions (args, options, files, error))
            return fail (error);

        if (files.size() != 2)
            return fail ("render takes IN.wav and OUT.wav (see ondrel-host help)");

        options.input = fileArgument (files[0]);
        options.output = fileArgument (files[1]);
        const auto found = bundle();
        return found.has_value() ? runRender (*found, options) : 1;
    }

    if (command == "screenshot")
    {
        ScreenshotOptions options;
        juce::StringArray files;

        while (! args.empty())
        {
            const auto word = args.take();
            juce::String value;

            if (! word.startsWith ("--"))
                files.add (word);
            else if (word == "--scale" || word == "--seconds")
            {
                if (! args.value (word, value, error))
                    return fail (error);
                const auto number = hostedparams::parseNumber (value);
                const auto isScale = word == "--scale";
                const auto lowest = isScale ? smallestShotScale : 0.0, highest = isScale ? largestShotScale : 60.0;
                if (! number.has_value() || *number < lowest || *number > highest)
                    return fail (word + " must be a number from " + juce::String (lowest) + " to "
                                 + juce::String (highest) + ", not \"" + value + "\"");
                (isScale ? options.scale : options.seconds) = *number;
            }
            else if (! parseSetupOption (word, args, options.setup, error))
                return fail (error);
        }

        if (files.size() != 1)
            return fail ("screenshot takes OUT.png (see ondrel-host help)");

        options.output = fileArgument (files[0]);
        const auto found = bundle();
        return found.has_value() ? runScreenshot (*found, options) : 1;
    }

    if (command == "export-slice")
    {
        ExportSliceOptions options;
        juce::StringArray positional;
        if (! parseRenderOptions (args, options.render, positional, error))
            return fail (error);

        if (positional.size() != 2)
            return fail ("export-slice takes IN.wav and SLICE (see ondrel-host help)");

        // A capture window holds at most 16 slices.
        if (! parseInteger (positional[1], 1, 16, "SLICE", options.sliceNumber, error))
            return fail (error);

        options.render.input = fileArgument (positional[0]);
        const auto found = bundle();
        return found.has_value() ? runExportSlice (*found, options) : 1;
    }

    if (command == "state")
    {
        const auto action = args.empty() ? juce::String() : args.take();
        if (args.empty() || (action != "show" && action != "save"))
            return fail ("state takes save FILE or show FILE");

        const auto file = fileArgument (args.take());

        if (action == "show")
        {
            bool xml = false;
            while (! args.empty())
            {
                const auto word = args.take();
                if (word != "--xml")
                    return fail (looksLikeOption (word) ? unknownOption (word) : "state show takes one file");
                xml = true;
            }
            if (xml)
                return runStateShowXml (file);
            const auto found = bundle();
            return found.has_value() ? runStateShow (*found, file) : 1;
        }

        SetupOptions setup;
        bool makeFolders = false;
        while (! args.empty())
        {
            const auto word = args.take();
            if (word == "--mkdir")
                makeFolders = true;
            else if (! looksLikeOption (word))
                return fail ("state save takes one file, not also \"" + word + "\"");
            else if (! parseSetupOption (word, args, setup, error))
                return fail (error);
        }
        const auto found = bundle();
        return found.has_value() ? runStateSave (*found, file, setup, makeFolders) : 1;
    }

    if (looksLikeOption (command))
        return fail (unknownOption (command));
    return fail ("unknown command \"" + command + "\" (see ondrel-host help)");
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray words;
    for (int i = 1; i < argc; ++i)
        words.add (juce::String::fromUTF8 (argv[i]));

    return run (words);
}
