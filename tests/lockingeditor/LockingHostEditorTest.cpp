#include "tests/ExpectedEditorLayout.h"
#include "tests/host/LockingHostChecks.h"
#include "tests/rawhost/HostEditor.h"
#include "tests/window/ShownPopups.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// The plug-in's own editor changing the program inside a host that behaves
// as Ardour does (rawhost::LockingHost): one lock around the host's calls
// into the controller, taken again by every call back, and the editor in a
// plain X11 window of the host's own whose run loop the host's main thread
// turns without that lock. A user's clicks on the preset stepper and in the
// preset box's menu (xdotool) must end with the host holding the program's
// values and told which program runs, with no call back from inside the
// host's own call and no overlong wait for its lock, while the host plays
// blocks on an audio thread of its own.
namespace
{
using namespace Steinberg;
using namespace lockingchecks;
using presettest::expectedPresets;
using rawhost::HostEditor;
using rawhost::LockingHost;

constexpr auto timeout = std::chrono::seconds (10);
constexpr int32 blockSize = 256;
constexpr int everydayChop = 1;
constexpr int numPrograms = 9;
constexpr int numVaryRates = 17, defaultVaryRate = 13;

// Runs xdotool with these arguments while the host's loop turns, since the
// plug-in answers the X server only from inside that loop; its exit code, or
// -1 when it did not start or end in time (it is then ended).
int xdotool (HostEditor& editor, const std::vector<std::string>& arguments)
{
    std::vector<std::string> words { "xdotool" };
    words.insert (words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back (w.data());
    argv.push_back (nullptr);

    pid_t child = 0;
    if (posix_spawnp (&child, "xdotool", nullptr, nullptr, argv.data(), environ) != 0)
        return -1;

    int status = 0;
    const auto ended =
        editor.waitUntil ([&] { return waitpid (child, &status, WNOHANG) == child; }, std::chrono::seconds (5));
    if (! ended)
    {
        kill (child, SIGKILL);
        waitpid (child, &status, 0);
        return -1;
    }
    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}

// Blocks played through the host on a thread of its own, as a DAW's audio
// runs, from the start until it is stopped. A value handed to sendInABlock
// goes into the input changes of one later block alone, as the host's
// automation sends it.
class AudioThread
{
public:
    explicit AudioThread (LockingHost& hostToPlay) : host (hostToPlay), thread ([this] { run(); }) {}

    ~AudioThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    long blocks() const noexcept { return played.load(); }

    void sendInABlock (Vst::ParamID id, double value)
    {
        toSendId = id;
        toSendValue = value;
        toSend = true;
    }

    // Whether the value handed to sendInABlock has gone out in a block.
    bool sent() const noexcept { return ! toSend.load(); }

private:
    void run()
    {
        rawhost::ProcessBlock block (2, blockSize, 48000.0);
        rawhost::Transport transport;
        while (running)
        {
            if (toSend.load())
            {
                const auto id = toSendId.load();
                const auto value = toSendValue.load();
                host.runBlock (block, blockSize, transport,
                               [&] (rawhost::ParameterChanges& in) { in.add (id, 0, value); });
                toSend = false;
            }
            else
            {
                host.runBlock (block, blockSize, transport);
            }
            ++played;
            // About the pace of a real-time callback, so the host's main
            // thread gets the lock as readily as in a DAW.
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    }

    LockingHost& host;
    std::atomic<bool> running { true };
    std::atomic<long> played { 0 };
    std::atomic<bool> toSend { false };
    std::atomic<Vst::ParamID> toSendId { 0 };
    std::atomic<double> toSendValue { 0.0 };
    std::thread thread;
};

using windowtest::shownPopups;
using Popup = windowtest::ShownPopup;

class LockingHostEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        module = rawhost::Vst3Module::load (ONDREL_VST3_BUNDLE, error);
        ASSERT_NE (module, nullptr) << error;
        ASSERT_TRUE (host.start (module, {}, error)) << error;
        ASSERT_TRUE (host.programParameter().has_value()) << "no parameter is flagged kIsProgramChange";
        ASSERT_TRUE (host.programList().has_value()) << "the controller describes no program list";

        ASSERT_TRUE (editor.open (60, 60, error)) << error;
        const auto size = editor.openedSize();
        ASSERT_EQ (size.getWidth(), expectedlayout::editorWidth);
        ASSERT_EQ (size.getHeight(), expectedlayout::editorHeight);

        // Screen places are read once the window manager has framed the
        // window and it has stopped moving.
        ASSERT_TRUE (editor.waitUntil ([this] { return editor.window()->isSettled(); }, timeout))
            << "the window manager never settled the host's window";
        ASSERT_GT (loop.descriptors(), 0) << "the plug-in registered nothing with the host's run loop";
        origin = *editor.window()->originOnScreen();

        screen.reset (XOpenDisplay (nullptr));
        ASSERT_NE (screen, nullptr);
        ASSERT_TRUE (holds (host.held(), presetValues (everydayChop)));
        audio = std::make_unique<AudioThread> (host);
    }

    void TearDown() override
    {
        audio.reset();
        editor.close();
        EXPECT_EQ (loop.descriptors(), 0) << "the plug-in left descriptors registered with the host's run loop";
        EXPECT_EQ (loop.timers(), 0) << "the plug-in left timers registered with the host's run loop";
        host.shutDown();
        EXPECT_TRUE (noFailures (host));
    }

    // Clicks the left button at a point of the editor, in its pixels.
    ::testing::AssertionResult clickAt (int x, int y) { return clickOnScreen (origin.x + x, origin.y + y); }

    // xdotool's mousemove --sync waits for the pointer to move, which it
    // never does when it is there already: a second click on the same point
    // is a click alone.
    ::testing::AssertionResult clickOnScreen (int x, int y)
    {
        if (! pointerIsAt (x, y)
            && xdotool (editor, { "mousemove", "--sync", std::to_string (x), std::to_string (y) }) != 0)
            return ::testing::AssertionFailure() << "xdotool could not move the mouse to " << x << ", " << y;
        if (xdotool (editor, { "click", "1" }) != 0)
            return ::testing::AssertionFailure() << "xdotool could not click at " << x << ", " << y;
        return ::testing::AssertionSuccess();
    }

    bool pointerIsAt (int x, int y) const
    {
        Window root = 0, child = 0;
        int rootX = -1, rootY = -1, windowX = 0, windowY = 0;
        unsigned int buttons = 0;
        XQueryPointer (screen.get(), DefaultRootWindow (screen.get()), &root, &child, &rootX, &rootY, &windowX,
                       &windowY, &buttons);
        return rootX == x && rootY == y;
    }

    ::testing::AssertionResult clickNextChevron (int currentProgram)
    {
        const auto& chevron = expectedlayout::nextPresetButtons[currentProgram];
        return clickAt (chevron.x + chevron.width / 2, chevron.y + chevron.height / 2);
    }

    bool wasToldOf (int program, size_t notificationsBefore) const
    {
        const auto told = host.programListChanges();
        return told.size() > notificationsBefore && told.back().list == *host.programList()
               && told.back().program == program;
    }

    // The host ends on the program: it holds the program's values (its
    // program parameter too) and, with notificationsBefore, the plug-in told
    // it the program through its program list since then; the values stay
    // held after the audio thread has played the host's copy back in blocks;
    // and nothing failed on the way.
    ::testing::AssertionResult settlesOn (int program, std::optional<size_t> notificationsBefore)
    {
        const auto onProgram = [&]
        {
            const auto held = host.held();
            const auto found = held.find (*host.programParameter());
            return holds (held, presetValues (program)) && found != held.end()
                   && (float) found->second == (float) programValue (host, program);
        };
        const auto told = [&] { return ! notificationsBefore || wasToldOf (program, *notificationsBefore); };
        const auto arrived =
            editor.waitUntil ([&] { return (onProgram() && told()) || ! host.failures().empty(); }, timeout);
        if (! host.failures().empty())
            return noFailures (host);
        if (! arrived)
        {
            auto failure = ::testing::AssertionFailure()
                           << "after " << timeout.count()
                           << " s: " << holds (host.held(), presetValues (program)).message();
            if (notificationsBefore)
            {
                const auto changes = host.programListChanges();
                failure << "; notifications of the program list since the change: "
                        << changes.size() - *notificationsBefore
                        << (changes.empty() ? "" : ", the last of program " + std::to_string (changes.back().program));
            }
            return failure;
        }

        const auto played = audio->blocks();
        if (! editor.waitUntil ([&] { return audio->blocks() >= played + 3; }, timeout))
            return ::testing::AssertionFailure() << "the audio thread stopped playing blocks";
        if (! onProgram())
            return ::testing::AssertionFailure() << "after a few blocks the host no longer holds the program: "
                                                 << holds (host.held(), presetValues (program)).message();
        return noFailures (host);
    }

    // Opens a header box's menu of items with a click on the box and waits
    // until it is shown; the menu, or nothing.
    std::optional<Popup> openMenu (const expectedlayout::Box& area, int items)
    {
        std::set<Window> before;
        for (const auto& p : shownPopups (screen.get()))
            before.insert (p.id);
        // The box's text, shown in the middle of its area, opens the menu.
        if (! clickAt (area.x + area.width / 2, area.y + area.height / 2))
            return std::nullopt;

        // A menu of every item: taller than that many items of half the box's height.
        const auto minimumHeight = items * area.height / 2;
        std::optional<Popup> menu;
        editor.waitUntil (
            [&]
            {
                for (const auto& p : shownPopups (screen.get()))
                    if (before.count (p.id) == 0 && p.height >= minimumHeight)
                        menu = p;
                return menu.has_value();
            },
            timeout);
        return menu;
    }

    // Chooses an item in the open menu of items with a click on it (one
    // item each, top to bottom). JUCE takes a button's release within 250 ms
    // of the menu's opening for the end of the click that opened it and
    // keeps the menu open: while the menu is still shown and what the pick
    // brings (taken) has not arrived, the click is made again.
    ::testing::AssertionResult choose (const Popup& menu, int item, int items, const std::function<bool()>& taken)
    {
        const auto x = menu.x + menu.width / 2;
        const auto y = menu.y + (int) ((item + 0.5) * menu.height / (double) items);
        const auto menuShown = [&]
        {
            for (const auto& p : shownPopups (screen.get()))
                if (p.id == menu.id)
                    return true;
            return false;
        };
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            if (auto clicked = clickOnScreen (x, y); ! clicked)
                return clicked;
            const auto answered = [&] { return taken() || ! host.failures().empty() || ! menuShown(); };
            if (editor.waitUntil (answered, std::chrono::seconds (1)))
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the menu took none of five clicks on its item";
    }

    std::shared_ptr<rawhost::Vst3Module> module;
    LockingHost host;
    rawhost::RunLoop loop;
    HostEditor editor { host, loop };
    rawhost::HostWindow::Point origin { 0, 0 };
    std::unique_ptr<Display, int (*) (Display*)> screen { nullptr, XCloseDisplay };
    std::unique_ptr<AudioThread> audio;
};

TEST_F (LockingHostEditor, TheStepperMovesTheHostToEachNextProgram)
{
    // Three steps from the program a fresh instance runs.
    int program = everydayChop;
    for (int step = 0; step < 3; ++step)
    {
        SCOPED_TRACE ("step to " + std::string (expectedPresets[program + 1].name));
        const auto before = host.programListChanges().size();
        ASSERT_TRUE (clickNextChevron (program));
        ++program;
        ASSERT_TRUE (settlesOn (program, before));
    }
}

TEST_F (LockingHostEditor, AProgramChosenInThePresetBoxMenuMovesTheHostToIt)
{
    // One program below the current one in the menu, then one above it.
    for (const int program : { 6, 0 })
    {
        SCOPED_TRACE (std::string ("choose ") + expectedPresets[program].name);
        const auto before = host.programListChanges().size();
        const auto menu = openMenu (expectedlayout::presetBox, numPrograms);
        ASSERT_TRUE (menu.has_value()) << "the preset box showed no menu";
        ASSERT_TRUE (choose (*menu, program, numPrograms, [&] { return wasToldOf (program, before); }));
        ASSERT_TRUE (settlesOn (program, before));
    }
}

// A vary rate picked in the header is saved with the project but is no
// parameter: the host must hear that its project changed (setDirty), from
// the editor's thread, outside any of its own calls into the plug-in.
TEST_F (LockingHostEditor, AVaryRatePickedInTheHeaderMarksTheHostsProjectChanged)
{
    const auto stateBefore = host.componentState();
    ASSERT_FALSE (stateBefore.empty());
    const auto marksBefore = host.dirtyArrivals().size();
    const auto marked = [&] { return host.dirtyArrivals().size() > marksBefore; };

    const auto menu = openMenu (expectedlayout::varyRateBox, numVaryRates);
    ASSERT_TRUE (menu.has_value()) << "the vary-rate box showed no menu";
    constexpr int rate = 3;
    static_assert (rate != defaultVaryRate);
    ASSERT_TRUE (choose (*menu, rate, numVaryRates, marked));
    ASSERT_TRUE (editor.waitUntil ([&] { return marked() || ! host.failures().empty(); }, timeout))
        << "the host was never told that its project changed";

    const auto marks = host.dirtyArrivals();
    for (auto m = marks.begin() + (std::ptrdiff_t) marksBefore; m != marks.end(); ++m)
    {
        EXPECT_TRUE (m->dirty);
        EXPECT_EQ (m->thread, std::this_thread::get_id()) << "setDirty came from another thread than the editor's";
        EXPECT_EQ (m->duringCall, "") << "setDirty came while the host was inside " << m->duringCall;
    }
    EXPECT_NE (host.componentState(), stateBefore) << "the pick changed nothing the state saves";
    EXPECT_TRUE (noFailures (host));
}

// A vary range set with an Alt+drag on a knob, and cleared with an
// Alt+double-click, is saved with the project too: each tells the host, as
// the vary rate does.
TEST_F (LockingHostEditor, AVaryRangeSetAndClearedOnAKnobMarksTheHostsProjectChanged)
{
    const auto stateBefore = host.componentState();
    ASSERT_FALSE (stateBefore.empty());
    constexpr auto dial = expectedlayout::randomKnobDial;
    const auto x = std::to_string (origin.x + dial.x + dial.width / 2);
    const auto y = origin.y + dial.y + dial.height / 2;

    const auto markedAgain = [&] (size_t marksBefore) -> ::testing::AssertionResult
    {
        const auto marked = [&] { return host.dirtyArrivals().size() > marksBefore || ! host.failures().empty(); };
        if (! editor.waitUntil (marked, timeout))
            return ::testing::AssertionFailure() << "the host was never told that its project changed";
        const auto marks = host.dirtyArrivals();
        for (auto m = marks.begin() + (std::ptrdiff_t) marksBefore; m != marks.end(); ++m)
            if (! m->dirty || m->thread != std::this_thread::get_id() || ! m->duringCall.empty())
                return ::testing::AssertionFailure()
                       << "setDirty (" << m->dirty << ") came on another thread than the editor's, or inside "
                       << m->duringCall;
        return noFailures (host);
    };

    // Up by 40 pixels with Alt held: a range.
    auto marksBefore = host.dirtyArrivals().size();
    ASSERT_EQ (xdotool (editor, { "mousemove", "--sync", x, std::to_string (y) }), 0);
    ASSERT_EQ (xdotool (editor, { "keydown", "alt" }), 0);
    ASSERT_EQ (xdotool (editor, { "mousedown", "1" }), 0);
    for (int step = 1; step <= 4; ++step)
        ASSERT_EQ (xdotool (editor, { "mousemove", "--sync", x, std::to_string (y - 10 * step) }), 0);
    ASSERT_EQ (xdotool (editor, { "mouseup", "1" }), 0);
    ASSERT_EQ (xdotool (editor, { "keyup", "alt" }), 0);
    ASSERT_TRUE (markedAgain (marksBefore)) << "after the Alt+drag";
    const auto stateWithRange = host.componentState();
    EXPECT_NE (stateWithRange, stateBefore) << "the Alt+drag changed nothing the state saves";

    // An Alt+double-click clears it.
    marksBefore = host.dirtyArrivals().size();
    ASSERT_EQ (xdotool (editor, { "mousemove", "--sync", x, std::to_string (y) }), 0);
    ASSERT_EQ (xdotool (editor, { "keydown", "alt" }), 0);
    ASSERT_EQ (xdotool (editor, { "click", "--repeat", "2", "--delay", "80", "1" }), 0);
    ASSERT_EQ (xdotool (editor, { "keyup", "alt" }), 0);
    ASSERT_TRUE (markedAgain (marksBefore)) << "after the Alt+double-click";
    EXPECT_NE (host.componentState(), stateWithRange) << "the Alt+double-click changed nothing the state saves";
}

// Whether the host hands the block's output changes on to the controller;
// some hosts drop them.
class EditorThenBlockProgram : public LockingHostEditor, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        host.handsOnOutputChanges = GetParam();
        LockingHostEditor::SetUp();
    }
};

// The editor moves the instance to another program, and then the host's
// automation, whose lane still says the program before, sends that program
// in a block alone: it must run again, and the host hold its values.
TEST_P (EditorThenBlockProgram, AProgramSentInABlockAfterTheEditorsChangeIsApplied)
{
    const auto before = host.programListChanges().size();
    ASSERT_TRUE (clickNextChevron (everydayChop));
    ASSERT_TRUE (settlesOn (everydayChop + 1, before));

    audio->sendInABlock (*host.programParameter(), programValue (host, everydayChop));
    ASSERT_TRUE (editor.waitUntil ([&] { return audio->sent(); }, timeout)) << "the block was never played";
    EXPECT_TRUE (settlesOn (everydayChop, std::nullopt));
}

INSTANTIATE_TEST_SUITE_P (LockingHostEditor, EditorThenBlockProgram, ::testing::Values (true, false),
                          [] (const auto& testInfo) { return testInfo.param ? "OutputHandedOn" : "OutputDropped"; });
} // namespace
