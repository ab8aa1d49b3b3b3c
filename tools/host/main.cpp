// The command line of ondrel-host. Every command is one row of a table that
// holds its usage and description for the help, the options it takes, how it
// takes its other words, what it refuses and what it runs; every option is a
// row of its own with its help and what it sets. JUCE's ConsoleApplication
// finds the command by its first word and turns every refusal into
// "ondrel-host: MESSAGE" on the error stream and exit code 1.
#include "common/parameters/SliceCountTable.h"
#include "tools/host/Commands.h"
#include "tools/host/EditorWindow.h"
#include "tools/host/HostedParameters.h"
#include "tools/host/PluginLocation.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdlib>
#include <functional>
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
// Refuses the command line. ConsoleApplication::fail throws; the failure is
// caught in run, which prints the message and returns 1, as fail() does.
[[noreturn]] void refuse (const juce::String& message)
{
    juce::ConsoleApplication::fail ("ondrel-host: " + message);
    std::abort();
}

juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// A word in the place of an option that looks like one ("-x", "--x"), not
// like a file name or a negative number.
bool looksLikeOption (const juce::String& word)
{
    return word.startsWith ("-") && word.length() > 1 && ! hostedparams::parseNumber (word).has_value();
}

bool hasTwoDashes (const juce::String& word) { return word.startsWith ("--"); }

// --- Options ----------------------------------------------------------------

// What the options of every command set; each command reads the part it uses.
struct Given
{
    RenderOptions render; // with the setup that every command loading an instance applies
    ScreenshotOptions shot; // its scale and seconds
    bool xml = false;
};

double numberIn (const juce::String& value, double lowest, double highest, const juce::String& what)
{
    const auto number = hostedparams::parseNumber (value);
    if (! number.has_value() || *number < lowest || *number > highest)
        refuse (what + " from " + juce::String (lowest) + " to " + juce::String (highest) + ", not \"" + value + "\"");
    return *number;
}

int wholeNumberIn (const juce::String& value, int lowest, int highest, const juce::String& what)
{
    const auto number = hostedparams::parseNumber (value);
    if (! number.has_value() || *number != std::floor (*number) || *number < lowest || *number > highest)
        refuse (what + " must be a whole number from " + juce::String (lowest) + " to " + juce::String (highest)
                + ", not \"" + value + "\"");
    return (int) *number;
}

void setFormat (Given& given, const juce::String& value)
{
    auto& format = given.render.format;
    if (value == "float" || value == "32f" || value == "32")
        format = WavSampleFormat::float32;
    else if (value == "24")
        format = WavSampleFormat::int24;
    else if (value == "16")
        format = WavSampleFormat::int16;
    else
        refuse ("--format takes float, 24 or 16, not \"" + value + "\"");
}

void setParameter (Given& given, const juce::String& value)
{
    const auto id = value.upToFirstOccurrenceOf ("=", false, false).trim();
    if (! value.containsChar ('=') || id.isEmpty())
        refuse ("--set takes ID=VALUE, not \"" + value + "\"");
    given.render.setup.values.emplace_back (id, value.fromFirstOccurrenceOf ("=", false, false).trim());
}

struct Option
{
    const char* name; // "--tempo"
    const char* shortName; // "-t", or nullptr
    const char* valueName; // "BPM" as the help writes it; nullptr for an option without a value
    const char* help; // its lines in the help's list, or nullptr for one described elsewhere
    bool hintedWithOneDash; // "-tempo" is answered with "options take two dashes, --tempo"
    void (*set) (Given&, const juce::String& value); // refuses a bad value
};

// In the order of the help. --plugin and --help are read before any command.
const Option knownOptions[] = {
    { "--tempo", "-t", "BPM", "song tempo, 20 to 999 (default 120)", true,
      [] (Given& g, const juce::String& v)
      { g.render.tempo = numberIn (v, 20.0, 999.0, "--tempo must be a number"); } },
    { "--block", "-b", "N", "block size in samples, 16 to 8192 (default 512)", true,
      [] (Given& g, const juce::String& v) { g.render.blockSize = wholeNumberIn (v, 16, 8192, "--block"); } },
    { "--program", "-p", "K", "a program by number (0 to 8) or by name (\"Everyday Chop\")", true,
      [] (Given& g, const juce::String& v) { g.render.setup.program = v; } },
    { "--set", "-s", "ID=VALUE",
      "a parameter by its ID (e.g. freq, mix, pan_chance) and a value as `info`\n"
      "shows it: a number in range, unit optional (smooth=5 or smooth=5ms), or for\n"
      "a choice its text (slices=8, freq=1/4, lock=Off) or its position in the list\n"
      "from #0 (slices=#4 is \"8\")",
      true, setParameter },
    { "--state", nullptr, "FILE", "loads a state file before the program and --set values", true,
      [] (Given& g, const juce::String& v) { g.render.setup.stateIn = fileArgument (v); } },
    { "--save-state", nullptr, "FILE", "writes the state after the setup, before rendering", true,
      [] (Given& g, const juce::String& v) { g.render.setup.stateOut = fileArgument (v); } },
    { "--stopped", nullptr, nullptr, "renders with the transport stopped", true,
      [] (Given& g, const juce::String&) { g.render.stopped = true; } },
    { "--scale", nullptr, "K", "the window at K times the editor's own size, 0.6 to 2.5 (default 1)", false,
      [] (Given& g, const juce::String& v)
      { g.shot.scale = numberIn (v, smallestShotScale, largestShotScale, "--scale must be a number"); } },
    { "--seconds", nullptr, "S", "seconds of the demo loop played before the picture, 0 to 60 (default 4)", false,
      [] (Given& g, const juce::String& v)
      { g.shot.seconds = numberIn (v, 0.0, 60.0, "--seconds must be a number"); } },
    { "--format", "-f", "F",
      "the output's samples: float (32-bit float, the default, keeps peaks above\n"
      "full scale), 24 or 16 (integer; samples above full scale are clipped, and\n"
      "the render says how many and how loud the peak was)",
      true, setFormat },
    { "--tail", nullptr, "SECONDS",
      "how long to go on after the input, with silence in and the transport still\n"
      "playing, so that repeats, echoes and reverb ring out (default: the tail the\n"
      "plug-in reports, 3 s; 0 for none; at most 60)",
      true,
      [] (Given& g, const juce::String& v)
      { g.render.tailSeconds = numberIn (v, 0.0, maxTailSeconds, "--tail must be a number of seconds"); } },
    { "--mkdir", nullptr, nullptr, "creates a missing output folder", true,
      [] (Given& g, const juce::String&) { g.render.makeFolders = true; } },
    { "--xml", nullptr, nullptr, nullptr, true, [] (Given& g, const juce::String&) { g.xml = true; } },
    { "--plugin", nullptr, "PATH", nullptr, true, nullptr },
    { "--help", "-h", nullptr, nullptr, true, nullptr },
};

const Option* findOption (const juce::String& name)
{
    for (const auto& option : knownOptions)
        if (name == option.name)
            return &option;
    return nullptr;
}

// An option nobody knows, with the long form when it was written with one dash.
juce::String unknownOption (const juce::String& word)
{
    for (const auto& option : knownOptions)
        if (option.hintedWithOneDash && word == juce::String (option.name).substring (1))
            return "unknown option " + word + ": options take two dashes, " + option.name;
    return "unknown option " + word + " (see ondrel-host help)";
}

// Spells the command line one way: short options in their long form, and
// "--option=value" as two words.
juce::StringArray normalised (const juce::StringArray& words)
{
    juce::StringArray result;
    for (const auto& word : words)
    {
        auto spelled = word;
        for (const auto& option : knownOptions)
            if (option.shortName != nullptr && word == option.shortName)
                spelled = option.name;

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

// --- Commands ---------------------------------------------------------------

pluginlocation::Layout buildLayout()
{
    return { ONDREL_BUNDLE_NAME, ONDREL_BUNDLE_FROM_EXECUTABLE, ONDREL_BUILD_ROOT_FROM_EXECUTABLE };
}

// The executable itself, however it was started (by a path, through PATH or a link).
juce::File executable() { return juce::File::getSpecialLocation (juce::File::hostApplicationPath); }

// One command as the command line gave it.
struct Invocation
{
    Given given;
    juce::StringArray words; // the words that are not options, in order
    std::optional<juce::File> chosenBundle; // --plugin

    // The bundle to load, looked for when a command needs one; refused when
    // there is none.
    juce::File bundle() const
    {
        if (chosenBundle.has_value())
            return *chosenBundle;
        if (auto found = pluginlocation::findBundle (executable(), buildLayout()))
            return *found;

        juce::StringArray places;
        for (const auto& candidate : pluginlocation::bundleCandidates (executable(), buildLayout()))
            places.add (candidate.getFullPathName());
        refuse ("no plug-in bundle found; looked for " + places.joinIntoString (", ")
                + ". Give one with --plugin PATH");
    }
};

// How a command takes the words that are not its options. Past the words it
// takes, a command without options refuses every word, an option or not, with
// its own refusal.
struct Words
{
    int leading = 0; // taken first, whatever they look like (the FILE of state save)
    int most = -1; // more are refused as they come; -1 for any number
    int exactly = -1; // how many it needs once all are read; -1 for any number up to most
    bool (*isOption) (const juce::String&) = looksLikeOption;
    // The refusal of a word too many, or of too few words when exactly is set.
    juce::String (*refusal) (const juce::String& word) = nullptr;
};

// A first word with commands of two words under it ("state save"), and the
// refusal of a second word that names none of them or of missing leading words.
struct Group
{
    const char* name;
    const char* refusal;
};

const Group stateGroup { "state", "state takes save FILE or show FILE" };
const Group* const allGroups[] = { &stateGroup };

struct Command
{
    const Group* group; // nullptr for a command of one word
    const char* name;
    const char* usage; // its lines under "Usage:", after "ondrel-host "
    const char* description; // its lines in the list of commands, or nullptr for none
    juce::StringArray takes; // the options it takes
    Words words;
    int (*run) (const Invocation&);
};

int printHelp (const Invocation&);

// What render and export-slice take: export-slice renders as render does.
const juce::StringArray renderOptions { "--tempo",      "--block",   "--program", "--set",  "--state",
                                        "--save-state", "--stopped", "--format",  "--tail", "--mkdir" };

const Command allCommands[] = {
    { nullptr,
      "info",
      "info",
      "what the host sees: identity, buses, parameters with their ranges, units and\n"
      "choices, programs",
      {},
      { .most = 0, .refusal = [] (const juce::String&) -> juce::String { return "info takes no arguments"; } },
      [] (const Invocation& in) { return runInfo (in.bundle()); } },

    { nullptr,
      "render",
      "render IN.wav OUT.wav [--tempo BPM] [--block N] [--program K] [--set ID=VALUE ...]\n"
      "[--state FILE] [--save-state FILE] [--stopped] [--format float|24|16]\n"
      "[--tail SECONDS] [--mkdir]",
      "plays IN.wav at its own sample rate through the plug-in with a running\n"
      "transport, then its tail, and writes OUT.wav; prints the program and every\n"
      "setting used. OUT.wav may not be IN.wav (nor a link to it); its folder must\n"
      "exist (or add --mkdir)",
      renderOptions,
      { .exactly = 2,
        .refusal = [] (const juce::String&) -> juce::String
        { return "render takes IN.wav and OUT.wav (see ondrel-host help)"; } },
      [] (const Invocation& in)
      {
          auto options = in.given.render;
          options.input = fileArgument (in.words[0]);
          options.output = fileArgument (in.words[1]);
          return runRender (in.bundle(), options);
      } },

    { nullptr,
      "export-slice",
      "export-slice IN.wav SLICE [--tempo BPM] [--block N] [--program K]\n"
      "[--set ID=VALUE ...] [--state FILE] [--save-state FILE] [--stopped]\n"
      "[--tail SECONDS]",
      "plays IN.wav through the plug-in as render does (with no tail unless\n"
      "asked for), then has the plug-in export slice SLICE (1 for the first) of\n"
      "its last capture as a WAV file, the export that dragging the slice out of\n"
      "its slice strip makes, and prints the file's path on the last line (in the\n"
      "folder \"Tessel\" inside the temporary folder)",
      renderOptions,
      { .exactly = 2,
        .refusal = [] (const juce::String&) -> juce::String
        { return "export-slice takes IN.wav and SLICE (see ondrel-host help)"; } },
      [] (const Invocation& in)
      {
          ExportSliceOptions options;
          options.render = in.given.render;
          options.sliceNumber = wholeNumberIn (in.words[1], 1, maxSliceCount, "SLICE");
          options.render.input = fileArgument (in.words[0]);
          return runExportSlice (in.bundle(), options);
      } },

    { nullptr,
      "demo",
      "demo [OUT_DIR]",
      "renders an eight-bar loop of drums and bass through several factory programs\n"
      "into OUT_DIR (default: demo in the build tree, else ./ondrel-demo): the loop as\n"
      "demo-loop.wav and one file per program, named after it (everyday-chop.wav, ...)",
      {},
      { .most = 1, .refusal = [] (const juce::String&) -> juce::String { return "demo takes one folder at most"; } },
      [] (const Invocation& in)
      {
          const auto folder = in.words.isEmpty() ? pluginlocation::defaultDemoFolder (
                                  executable(), juce::File::getCurrentWorkingDirectory(), buildLayout())
                                                 : fileArgument (in.words[0]);
          return runDemo (in.bundle(), folder);
      } },

    { &stateGroup,
      "save",
      "state save FILE [--program K] [--set ID=VALUE ...] [--state FILE] [--mkdir]",
      "writes the state of a new instance after the given settings",
      { "--program", "--set", "--state", "--mkdir" },
      { .leading = 1,
        .most = 1,
        .refusal = [] (const juce::String& word) -> juce::String
        { return "state save takes one file, not also \"" + word + "\""; } },
      [] (const Invocation& in)
      {
          return runStateSave (in.bundle(), fileArgument (in.words[0]), in.given.render.setup,
                               in.given.render.makeFolders);
      } },

    { &stateGroup,
      "show",
      "state show FILE [--xml]",
      "prints a state file's program and settings as `info` shows them (with\n"
      "--xml: the plug-in's XML as stored)",
      { "--xml" },
      { .leading = 1,
        .most = 1,
        .refusal = [] (const juce::String&) -> juce::String { return "state show takes one file"; } },
      [] (const Invocation& in)
      {
          const auto file = fileArgument (in.words[0]);
          return in.given.xml ? runStateShowXml (file) : runStateShow (in.bundle(), file);
      } },

    { nullptr,
      "screenshot",
      "screenshot OUT.png [--scale K] [--seconds S] [--program K] [--set ID=VALUE ...]\n"
      "[--state FILE]",
      "plays the demo loop through the plug-in with a running transport, opens\n"
      "its editor in a window and writes a PNG of it; needs an X display\n"
      "(tests/window/with-display.sh starts one)",
      { "--scale", "--seconds", "--program", "--set", "--state" },
      { .exactly = 1,
        .isOption = hasTwoDashes,
        .refusal = [] (const juce::String&) -> juce::String
        { return "screenshot takes OUT.png (see ondrel-host help)"; } },
      [] (const Invocation& in)
      {
          auto options = in.given.shot;
          options.setup = in.given.render.setup;
          options.output = fileArgument (in.words[0]);
          return runScreenshot (in.bundle(), options);
      } },

    { nullptr, "help", "help", nullptr, {}, {}, printHelp },
};

// Reads the words after a command's name into an invocation; refuses what
// the command does not take.
Invocation read (const Command& command, const juce::StringArray& words)
{
    Invocation in;
    const auto& rule = command.words;
    const auto full = [&] { return rule.most >= 0 && in.words.size() >= rule.most; };

    for (int next = 0; next < words.size();)
    {
        const auto word = words[next++];

        if (in.words.size() < rule.leading)
            in.words.add (word);
        else if (full() && command.takes.isEmpty())
            refuse (rule.refusal (word));
        else if (rule.isOption (word))
        {
            const auto* option = command.takes.contains (word) ? findOption (word) : nullptr;
            if (option == nullptr)
                refuse (unknownOption (word));

            juce::String value;
            if (option->valueName != nullptr)
            {
                if (next >= words.size() || words[next].startsWith ("--"))
                    refuse (word + " needs a value");
                value = words[next++];
            }
            option->set (in.given, value);
        }
        else if (full())
            refuse (rule.refusal (word));
        else
            in.words.add (word);
    }

    if (in.words.size() < rule.leading)
        refuse (command.group->refusal);
    if (rule.exactly >= 0 && in.words.size() != rule.exactly)
        refuse (rule.refusal ({}));
    return in;
}

// Where the help's descriptions start, and its usage lines go on.
constexpr int helpColumn = 21;

// Lines after the first start at the help's column.
juce::String indented (const juce::String& lines)
{
    return lines.replace ("\n", "\n" + juce::String::repeatedString (" ", helpColumn));
}

juce::String helpText()
{
    juce::String text =
        "ondrel-host: loads the Norvane Ondrel VST3 bundle through JUCE's VST3 hosting, as a DAW does.\n\nUsage:\n";
    for (const auto& command : allCommands)
        text << "  ondrel-host " << indented (command.usage) << "\n";

    text << "\nEvery command takes --plugin PATH, the VST3 bundle to load. Without it the bundle is looked for\n"
            "beside ondrel-host, in the build tree ondrel-host was built in, in ~/.vst3, /usr/local/lib/vst3\n"
            "and /usr/lib/vst3; every command prints the one it loaded.\n\n";
    for (const auto& command : allCommands)
        if (command.description != nullptr)
        {
            const auto name = command.group != nullptr ? juce::String (command.group->name) + " " + command.name
                                                       : juce::String (command.name);
            text << "  " << name.paddedRight (' ', helpColumn - 2) << indented (command.description) << "\n";
        }

    text << "\n";
    for (const auto& option : knownOptions)
        if (option.help != nullptr)
        {
            juce::String heading = option.name;
            if (option.valueName != nullptr)
                heading << " " << option.valueName;
            if (option.shortName != nullptr)
                heading << ", " << option.shortName;
            text << "  " << heading.paddedRight (' ', helpColumn - 2) << indented (option.help) << "\n";
        }

    return text
           + "\nTakes: the slicer plays its slices in a random order and rolls its effects at random by their\n"
             "chances (and moves knobs within their vary ranges), so two renders of the same settings differ.\n"
             "The plug-in offers no fixed seed; `render` prints the program and settings so a take can be\n"
             "described and set up again.\n";
}

int printHelp (const Invocation&)
{
    std::cout << helpText();
    return 0;
}

// The words of an argument list from the given one on.
juce::StringArray wordsFrom (const juce::ArgumentList& list, int first)
{
    juce::StringArray words;
    for (int i = first; i < list.size(); ++i)
        words.add (list[i].text);
    return words;
}

juce::ArgumentList argumentList (const juce::StringArray& words)
{
    // ArgumentList's own constructors trim, unquote and drop empty words;
    // the words are taken as the shell gave them.
    juce::ArgumentList list ("ondrel-host", juce::StringArray());
    for (const auto& word : words)
        list.arguments.add ({ word });
    return list;
}

// A command that ConsoleApplication finds by its word; the help and the
// refusals come from the tables above, so its descriptions stay empty.
juce::ConsoleApplication::Command consoleCommand (const juce::String& word,
                                                  std::function<void (const juce::ArgumentList&)> action)
{
    return { word, {}, {}, {}, std::move (action) };
}

void refuseUnknownCommand (const juce::ArgumentList& list)
{
    const auto word = list[0].text;
    refuse (looksLikeOption (word) ? unknownOption (word) : "unknown command \"" + word + "\" (see ondrel-host help)");
}

// Finds the command that the first words name and runs it, keeping its exit code.
struct Dispatch
{
    std::optional<juce::File> chosenBundle;
    int exitCode = 0;

    // The commands of a group, or with nullptr those of one word and the groups.
    juce::ConsoleApplication commandsOf (const Group* group)
    {
        juce::ConsoleApplication app;
        for (const auto& command : allCommands)
            if (command.group == group)
                app.addCommand (consoleCommand (command.name, runs (command)));

        if (group != nullptr)
        {
            app.addDefaultCommand (
                consoleCommand ({}, [group] (const juce::ArgumentList&) { refuse (group->refusal); }));
            return app;
        }

        for (const auto* each : allGroups)
            app.addCommand (consoleCommand (each->name,
                                            [this, each] (const juce::ArgumentList& list)
                                            {
                                                const auto rest = argumentList (wordsFrom (list, 1));
                                                commandsOf (each).findCommand (rest, true)->command (rest);
                                            }));
        app.addDefaultCommand (consoleCommand ({}, refuseUnknownCommand));
        return app;
    }

    // Runs a command on the words after its name (the first word of the list).
    std::function<void (const juce::ArgumentList&)> runs (const Command& command)
    {
        return [this, &command] (const juce::ArgumentList& list)
        {
            auto in = read (command, wordsFrom (list, 1));
            in.chosenBundle = chosenBundle;
            exitCode = command.run (in);
        };
    }
};

int run (juce::StringArray words)
{
    return juce::ConsoleApplication::invokeCatchingFailures (
        [&words]
        {
            words = normalised (words);
            Dispatch dispatch;

            // --plugin may come anywhere.
            for (int i = words.indexOf ("--plugin"); i >= 0; i = words.indexOf ("--plugin"))
            {
                if (i + 1 >= words.size() || words[i + 1].startsWith ("--"))
                    refuse ("--plugin needs a path");
                dispatch.chosenBundle = fileArgument (words[i + 1]);
                words.removeRange (i, 2);
            }

            // No command, help, or --help anywhere: the help.
            if (words.isEmpty() || words[0] == "help" || words.contains ("--help"))
                words = { "help" };

            const auto list = argumentList (words);
            dispatch.commandsOf (nullptr).findCommand (list, true)->command (list);
            return dispatch.exitCode;
        });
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
