// Debian's Ardour drives the built bundle as a musician's session does:
// Ardour's own VST3 scanner indexes it, its headless Lua session tool
// (tests/daw/ardour-session.lua, the dummy audio backend) inserts it on a
// track, loads each factory program through Ardour's preset API, edits,
// saves, and a second process reopens the session. Everything runs in a
// private home folder under the test's build folder, and every step of
// Ardour's is bounded in time: a step that hangs fails the run and is named.
#include "tests/ExpectedPresets.h"
#include "tests/daw/MarkedProcess.h"
#include "tests/daw/SessionFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
using Values = std::map<std::string, double>;

constexpr const char* sessionName = "ondrel";

// The effects' names in Ardour's controls ("<name> %" and "<name> Intensity"),
// in the order of the effect table (fxIds).
constexpr const char* effectLabels[] = { "Double", "Stretch", "Pan",        "Reverse", "Reverb",
                                         "Filter", "Flutter", "Tape Drive", "Bitcrush" };

// A program's settings as Ardour's controls hold them: VST3's normalised
// values, where a choice is its index over (count - 1) and Feedback's
// 0 .. 0.95 spans 0 .. 1.
Values normalised (const presettest::ExpectedPreset& preset)
{
    Values values { { "Frequency", preset.freq / 7.0 },      { "Lock Length", preset.lock ? 1.0 : 0.0 },
                    { "Length", preset.length / 7.0 },       { "Slices", preset.slices / 6.0 },
                    { "Random Slice Order", preset.random }, { "Dry/Wet", preset.mix },
                    { "Feedback", preset.feedback / 0.95 } };
    for (size_t i = 0; i < std::size (effectLabels); ++i)
    {
        values[std::string (effectLabels[i]) + " %"] = preset.chance[i];
        values[std::string (effectLabels[i]) + " Intensity"] = preset.amount[i];
    }
    return values;
}

// What the session sets after the last program: a knob and a choice.
const Values edits { { "Dry/Wet", 0.25 }, { "Slices", 2.0 / 6.0 } };

constexpr auto lastProgram = std::size (presettest::expectedPresets) - 1;

Values editedLastProgram()
{
    auto values = normalised (presettest::expectedPresets[lastProgram]);
    for (const auto& [label, value] : edits)
        values[label] = value;
    return values;
}

std::string programMoment (size_t index) { return "program-" + std::to_string (index); }

std::string loadStep (size_t index)
{
    return "load " + programMoment (index) + " (" + presettest::expectedPresets[index].name + ")";
}

std::chrono::milliseconds stepLimit()
{
    const auto* seconds = std::getenv ("ONDREL_DAW_STEP_SECONDS");
    return std::chrono::seconds (seconds != nullptr ? std::atoi (seconds) : 60);
}

// Ardour's own files for the private home: configuration, caches and data.
struct PrivateHome
{
    fs::path root;

    fs::path config() const { return root / ".config"; }
    fs::path cache() const { return root / ".cache"; }

    std::vector<std::string> environment() const
    {
        const auto* path = std::getenv ("PATH");
        return { "HOME=" + root.string(), "XDG_CONFIG_HOME=" + config().string(), "XDG_CACHE_HOME=" + cache().string(),
                 "XDG_DATA_HOME=" + (root / ".local/share").string(),
                 "PATH=" + std::string (path != nullptr ? path : "/usr/bin:/bin") };
    }
};

// The class id Ardour's scanner wrote into its cache for the bundle.
std::string scannedUniqueId (const PrivateHome& home)
{
    const std::regex uid ("<VST3Info uid=\"([0-9A-F]{32})\"");
    for (const auto& entry : fs::recursive_directory_iterator (home.cache()))
    {
        if (entry.path().extension() != ".v3i")
            continue;
        std::ifstream file (entry.path());
        const std::string text ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());
        std::smatch match;
        if (std::regex_search (text, match, uid))
            return match[1].str();
    }
    return {};
}

// Ardour takes its scanner's cache as stale when the module looks newer, and
// it compares the cache's time in whole seconds: a copy made in the second
// of the scan would never be listed. The copy keeps the times of the build,
// and is dated at least two seconds back.
void keepBuildTimes (const fs::path& bundle, const fs::path& copy)
{
    const auto latest = fs::file_time_type::clock::now() - std::chrono::seconds (2);
    for (const auto& entry : fs::recursive_directory_iterator (bundle))
        if (entry.is_regular_file())
            fs::last_write_time (copy / fs::relative (entry.path(), bundle),
                                 std::min (entry.last_write_time(), latest));
}

// "Label=value;..." for the script, which reads it back the same way.
std::string listed (const Values& values)
{
    std::ostringstream text;
    text << std::setprecision (9);
    for (const auto& [label, value] : values)
        text << label << '=' << value << ';';
    return text.str();
}

// The values a run's controls held at a moment, by label.
Values valuesAt (const marked::Run& run, const std::string& moment)
{
    Values values;
    for (const auto& fields : run.records)
        if (fields.size() == 4 && fields[0] == "VALUE" && fields[1] == moment)
            values[fields[2]] = std::stod (fields[3]);
    return values;
}

struct ArdourRuns
{
    PrivateHome home;
    fs::path sessionFolder;
    std::string uniqueId;
    marked::Run scan, create, reopen;
};

void printTimes (const char* what, const marked::Run& run)
{
    std::cout << what << ":";
    for (const auto& step : run.steps)
        std::cout << "  " << step.name << " " << std::fixed << std::setprecision (2) << step.seconds << " s"
                  << (step.finished ? "" : " (unfinished)");
    if (run.hungStep)
        std::cout << "  HUNG in " << *run.hungStep;
    std::cout << '\n';
}

// A copy of the bundle where Ardour looks for VST3 plug-ins, indexed by
// Ardour's own scanner, as Ardour's plug-in manager does on a new plug-in.
void installAndScan (ArdourRuns& runs)
{
    const fs::path bundle (ONDREL_VST3_BUNDLE);
    const auto installed = runs.home.root / ".vst3" / bundle.filename();
    fs::create_directories (installed);
    fs::copy (bundle, installed, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    keepBuildTimes (bundle, installed);

    const fs::path scanner (ONDREL_ARDOUR_VST3_SCANNER);
    auto environment = runs.home.environment();
    environment.push_back ("LD_LIBRARY_PATH=" + scanner.parent_path().string()); // Ardour's own libraries
    runs.scan = marked::run ({ { scanner.string(), "-f", installed.string() }, environment, "scan" }, stepLimit());
    printTimes ("ardour-vst3-scanner", runs.scan);
    if (runs.scan.succeeded())
        runs.uniqueId = scannedUniqueId (runs.home);
}

marked::Run runScript (const ArdourRuns& runs, std::vector<std::string> arguments)
{
    arguments.insert (arguments.begin(), { ONDREL_ARDOUR_LUA, ONDREL_DAW_SCRIPT });
    return marked::run ({ arguments, runs.home.environment(), "start" }, stepLimit());
}

ArdourRuns runArdour()
{
    ArdourRuns runs;
    const fs::path work (ONDREL_DAW_WORK_DIR);
    runs.home.root = work / "home";
    runs.sessionFolder = work / "session";
    fs::remove_all (work);
    fs::create_directories (runs.home.config());
    fs::create_directories (runs.home.cache());
    installAndScan (runs);
    if (runs.uniqueId.empty())
        return runs;

    std::vector<std::string> create { "create",
                                      runs.sessionFolder.string(),
                                      sessionName,
                                      runs.uniqueId,
                                      listed (normalised (presettest::expectedPresets[1])),
                                      listed (edits),
                                      listed (editedLastProgram()) };
    for (const auto& preset : presettest::expectedPresets)
    {
        create.push_back (preset.name);
        create.push_back (listed (normalised (preset)));
    }
    runs.create = runScript (runs, create);
    printTimes ("ardour7-lua create", runs.create);
    if (! runs.create.succeeded())
        return runs;

    // Reopened, the controls should hold what they held when Ardour saved.
    runs.reopen = runScript (
        runs, { "reopen", runs.sessionFolder.string(), sessionName, listed (valuesAt (runs.create, "edit")) });
    printTimes ("ardour7-lua reopen", runs.reopen);
    return runs;
}

// Ardour runs once for all tests of the binary.
const ArdourRuns& ardour()
{
    static const ArdourRuns runs = runArdour();
    return runs;
}

// Why a run did not get through a step, with what Ardour printed last.
::testing::AssertionResult finished (const marked::Run& run, const std::string& step)
{
    if (const auto* timed = run.step (step); timed != nullptr && timed->finished)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    if (run.hungStep && *run.hungStep != step)
        return failure << "step '" << step << "' never ran: Ardour hung before it, in step '" << *run.hungStep << "'";
    if (run.hungStep)
        failure << "Ardour hung in step '" << step << "': it did not finish within " << stepLimit().count() / 1000
                << " s, and was killed";
    else if (run.steps.empty() && run.output.empty())
        return failure << "the run never started";
    else if (run.step (step) == nullptr && ! run.steps.empty() && ! run.steps.back().finished)
        failure << "step '" << step << "' never ran: Ardour ended (exit code " << run.exitCode << ") in step '"
                << run.steps.back().name << "'";
    else
        failure << "Ardour ended (exit code " << run.exitCode << ") without finishing step '" << step << "'";
    return failure << "\nIts last output:\n" << run.tail();
}

const std::vector<std::string>* record (const marked::Run& run, const std::string& kind, const std::string& moment)
{
    for (const auto& fields : run.records)
        if (fields.size() > 1 && fields[0] == kind && fields[1] == moment)
            return &fields;
    return nullptr;
}

// How long Ardour's controls took to show the expected values.
std::string settling (const marked::Run& run, const std::string& moment)
{
    const auto* settled = record (run, "SETTLED", moment);
    if (settled == nullptr || settled->size() < 4)
        return "(no wait reported)";
    return ((*settled)[2] == "true" ? "the controls showed the expected values after "
                                    : "the controls still differed after ")
           + (*settled)[3] + " ms";
}

std::string presetAt (const marked::Run& run, const std::string& moment)
{
    const auto* preset = record (run, "PRESET", moment);
    if (preset == nullptr || preset->size() < 4)
        return "(nothing reported)";
    return (*preset)[2] == "true" ? "\"" + (*preset)[3] + "\"" : "none (last_preset is not valid)";
}

// Every expected value that `held` lacks or holds otherwise, one a line.
::testing::AssertionResult holds (const Values& held, const Values& expected)
{
    std::ostringstream wrong;
    wrong << std::setprecision (6);
    for (const auto& [label, value] : expected)
    {
        const auto found = held.find (label);
        if (found == held.end())
            wrong << "\n  " << label << ": no such control";
        else if (! (std::abs (found->second - value) <= 1.0e-6))
            wrong << "\n  " << label << ": holds " << found->second << ", expected " << value;
    }
    if (wrong.str().empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong.str();
}

std::string savedPreset (const sessionfile::SavedPlugin& plugin)
{
    return "its session file saves the preset label \"" + plugin.lastPresetLabel + "\", "
           + (plugin.changedSinceLastPreset ? "changed since" : "unchanged since");
}

sessionfile::SavedPlugin saved (const std::string& snapshot)
{
    return sessionfile::readVst3Plugin (ardour().sessionFolder / (snapshot + ".ardour"), ardour().uniqueId);
}
} // namespace

TEST (ArdourSession, ScansTheBundleAndInsertsItOnATrack)
{
    const auto& runs = ardour();
    ASSERT_TRUE (finished (runs.scan, "scan"));
    ASSERT_EQ (runs.scan.exitCode, 0) << runs.scan.output;
    ASSERT_FALSE (runs.uniqueId.empty()) << "Ardour's scanner cached no VST3 class:\n" << runs.scan.output;
    ASSERT_TRUE (finished (runs.create, "insert plug-in"));
    const auto* listed = record (runs.create, "PLUGIN", ONDREL_PRODUCT_NAME);
    ASSERT_NE (listed, nullptr) << runs.create.tail();
    EXPECT_EQ (fs::path ((*listed)[2]).parent_path().parent_path().parent_path(),
               runs.home.root / ".vst3" / fs::path (ONDREL_VST3_BUNDLE).filename());
}

// A fresh insert runs "Everyday Chop": Ardour's controls must say so from
// the start, and so must the values Ardour saves with the session.
TEST (ArdourSession, FreshInsertHoldsTheProgramThePluginRuns)
{
    const auto& runs = ardour();
    ASSERT_TRUE (finished (runs.create, "read after insert"));
    const auto expected = normalised (presettest::expectedPresets[1]);
    EXPECT_TRUE (holds (valuesAt (runs.create, "insert"), expected))
        << "Ardour's controls right after insert: " << settling (runs.create, "insert");
    const auto snapshot = saved ("insert");
    ASSERT_TRUE (snapshot.found);
    EXPECT_TRUE (holds (snapshot.controls, expected)) << "the control values Ardour saves right after insert";
    std::cout << "After insert (" << settling (runs.create, "insert") << "), Ardour reports the preset "
              << presetAt (runs.create, "insert") << "; " << savedPreset (snapshot) << '\n';
}

class ArdourProgram : public ::testing::TestWithParam<size_t>
{
};

// Each program chosen from Ardour's side, as its preset menu does: Ardour
// must not wait on the plug-in, and its controls and its saved values must
// then be the program's.
TEST_P (ArdourProgram, LoadsThroughArdoursPresetApi)
{
    const auto index = GetParam();
    const auto& runs = ardour();
    const auto moment = programMoment (index);
    ASSERT_TRUE (finished (runs.create, loadStep (index)));
    const auto* loaded = record (runs.create, "LOADED", moment);
    ASSERT_NE (loaded, nullptr);
    EXPECT_EQ ((*loaded)[2], "true") << "Ardour's load_preset failed";

    ASSERT_TRUE (finished (runs.create, "read after " + moment));
    const auto expected = normalised (presettest::expectedPresets[index]);
    EXPECT_TRUE (holds (valuesAt (runs.create, moment), expected))
        << "Ardour's controls after the program: " << settling (runs.create, moment);
    const auto snapshot = saved (moment);
    ASSERT_TRUE (snapshot.found);
    EXPECT_TRUE (holds (snapshot.controls, expected)) << "the control values Ardour saves after the program";

    const auto reported = presetAt (runs.create, moment);
    RecordProperty ("ardour_last_preset", reported);
    std::cout << "After loading \"" << presettest::expectedPresets[index].name << "\" ("
              << settling (runs.create, moment) << "), Ardour reports the preset " << reported << "; "
              << savedPreset (snapshot) << '\n';
}

INSTANTIATE_TEST_SUITE_P (FactoryPrograms, ArdourProgram, ::testing::Range<size_t> (0, lastProgram + 1),
                          [] (const ::testing::TestParamInfo<size_t>& param)
                          {
                              std::string name;
                              for (const char* c = presettest::expectedPresets[param.param].name; *c != 0; ++c)
                                  if (std::isalnum ((unsigned char) *c))
                                      name += *c;
                              return name;
                          });

// Values that the plug-in still had to report from before the program
// change must not undo an edit Ardour makes right after it.
TEST (ArdourSession, KeepsAnEditMadeRightAfterAProgramChange)
{
    const auto& runs = ardour();
    ASSERT_TRUE (finished (runs.create, "edit"));
    EXPECT_TRUE (holds (valuesAt (runs.create, "edit"), editedLastProgram())) << settling (runs.create, "edit");
}

TEST (ArdourSession, SavesTheValuesItsControlsHold)
{
    const auto& runs = ardour();
    ASSERT_TRUE (finished (runs.create, "save"));
    const auto session = saved (sessionName);
    ASSERT_TRUE (session.found);
    EXPECT_TRUE (holds (session.controls, valuesAt (runs.create, "edit")));
    std::cout << "After the edit, " << savedPreset (session) << '\n';
}

TEST (ArdourSession, ReopensTheSessionInANewProcessWithTheSavedValues)
{
    const auto& runs = ardour();
    ASSERT_TRUE (runs.create.succeeded()) << finished (runs.create, "close").message();
    ASSERT_TRUE (finished (runs.reopen, "read after reopen"));
    const auto reopened = valuesAt (runs.reopen, "reopen");
    EXPECT_TRUE (holds (reopened, valuesAt (runs.create, "edit")))
        << "against the values before saving: " << settling (runs.reopen, "reopen");
    EXPECT_TRUE (holds (reopened, editedLastProgram())) << "against the program and the edits";
    std::cout << "After reopening, Ardour reports the preset " << presetAt (runs.reopen, "reopen") << '\n';
}

// A hang anywhere, also in saving or closing, fails here with the step
// named; so does a run that stopped on an error.
TEST (ArdourSession, EveryStepEndsWithinItsLimit)
{
    const auto& runs = ardour();
    const std::pair<const char*, const marked::Run*> all[] = { { "scan", &runs.scan },
                                                               { "create", &runs.create },
                                                               { "reopen", &runs.reopen } };
    for (const auto& [what, run] : all)
    {
        if (run->steps.empty() && run->output.empty())
            continue; // not started: an earlier run failed, and says so
        if (run->hungStep)
            ADD_FAILURE() << what << ": " << finished (*run, *run->hungStep).message();
        else
            EXPECT_EQ (run->exitCode, 0) << what << " ended on an error:\n" << run->tail();
    }
}
