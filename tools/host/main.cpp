#include "Commands.h"
#include "EditorWindow.h"
#include "HostedParameters.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>

#ifndef ONDREL_DEFAULT_DEMO_DIR
#define ONDREL_DEFAULT_DEMO_DIR "demo"
#endif

namespace
{
const char* const usage =
    R"(ondrel-host: loads the Norvane Ondrel VST3 bundle through JUCE's VST3 hosting, as a DAW does.

Usage:
  ondrel-host info
  ondrel-host render IN.wav OUT.wav [--tempo BPM] [--block N] [--program K]
                     [--set ID=VALUE ...] [--state FILE] [--save-state FILE] [--stopped]
  ondrel-host demo [OUT_DIR]
  ondrel-host state save FILE [--program K] [--set ID=VALUE ...] [--state FILE]
  ondrel-host state show FILE
  ondrel-host screenshot OUT.png [--scale K] [--seconds S] [--program K] [--set ID=VALUE ...]
                     [--state FILE]
  ondrel-host help

Every command takes --plugin PATH, the VST3 bundle to load (default: the one this build made).

  info               what the host sees: identity, buses, parameters, programs
  render             plays IN.wav at its own sample rate through the plug-in with a
                     running transport and writes OUT.wav (24-bit)
  demo               writes a generated drum loop as OUT_DIR/demo-loop.wav and its render
                     with the program "Everyday Chop" at 120 bpm as OUT_DIR/demo-sliced.wav
  state save         writes the state of a new instance after the given settings
  state show         prints the plug-in's XML inside a state file
  screenshot         plays the demo loop through the plug-in with a running transport, opens
                     its editor in a window and writes a PNG of it; needs an X display
                     (tests/window/with-display.sh starts one)

  --tempo BPM        song tempo, 20 to 999 (default 120)
  --block N          block size in samples, 16 to 8192 (default 512)
  --program K        a program by number (0 to 8) or by name
  --set ID=VALUE     a parameter by its ID (e.g. freq, mix, pan_chance) and a plain value:
                     an index or choice text for choices and switches, else a number in range
  --state FILE       loads a state file before the program and --set values
  --save-state FILE  writes the state after the setup, before rendering
  --stopped          renders with the transport stopped
  --scale K          the window at K times the editor's own size, 0.6 to 2.5 (default 1)
  --seconds S        seconds of the demo loop played before the picture, 0 to 60 (default 4)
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

    error = "unknown option " + option;
    return false;
}

juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

int run (juce::StringArray words)
{
    // --plugin may come anywhere.
    auto bundle = juce::File (ONDREL_VST3_BUNDLE);
    for (int i = words.indexOf ("--plugin"); i >= 0; i = words.indexOf ("--plugin"))
    {
        if (i + 1 >= words.size())
            return fail ("--plugin needs a path");
        bundle = fileArgument (words[i + 1]);
        words.removeRange (i, 2);
    }

    Arguments args (words);
    const auto command = args.empty() ? juce::String ("help") : args.take();
    juce::String error;

    if (command == "help" || command == "--help" || command == "-h")
    {
        std::cout << usage;
        return 0;
    }

    if (command == "info")
        return args.empty() ? runInfo (bundle) : fail ("info takes no arguments");

    if (command == "demo")
    {
        const auto dir = args.empty() ? juce::File (ONDREL_DEFAULT_DEMO_DIR) : fileArgument (args.take());
        return args.empty() ? runDemo (bundle, dir) : fail ("demo takes one folder at most");
    }

    if (command == "render")
    {
        RenderOptions options;
        juce::StringArray files;

        while (! args.empty())
        {
            const auto word = args.take();
            juce::String value;

            if (! word.startsWith ("--"))
                files.add (word);
            else if (word == "--stopped")
                options.stopped = true;
            else if (word == "--tempo")
            {
                if (! args.value (word, value, error))
                    return fail (error);
                const auto tempo = hostedparams::parseNumber (value);
                if (! tempo.has_value() || *tempo < 20.0 || *tempo > 999.0)
                    return fail ("--tempo must be a number from 20 to 999, not \"" + value + "\"");
                options.tempo = *tempo;
            }
            else if (word == "--block")
            {
                if (! args.value (word, value, error)
                    || ! parseInteger (value, 16, 8192, "--block", options.blockSize, error))
                    return fail (error);
            }
            else if (word == "--save-state")
            {
                if (! args.value (word, value, error))
                    return fail (error);
                options.setup.stateOut = fileArgument (value);
            }
            else if (! parseSetupOption (word, args, options.setup, error))
                return fail (error);
        }

        if (files.size() != 2)
            return fail ("render takes IN.wav and OUT.wav (see ondrel-host help)");

        options.input = fileArgument (files[0]);
        options.output = fileArgument (files[1]);
        return runRender (bundle, options);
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
        return runScreenshot (bundle, options);
    }

    if (command == "state")
    {
        const auto action = args.empty() ? juce::String() : args.take();
        if (args.empty())
            return fail ("state takes save FILE or show FILE");

        const auto file = fileArgument (args.take());

        if (action == "show")
            return args.empty() ? runStateShow (file) : fail ("state show takes one file");

        if (action == "save")
        {
            SetupOptions setup;
            while (! args.empty())
                if (! parseSetupOption (args.take(), args, setup, error))
                    return fail (error);
            return runStateSave (bundle, file, setup);
        }

        return fail ("state takes save FILE or show FILE");
    }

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
