#include "tests/host/LockingHostChecks.h"
#include "tests/rawhost/ByteStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <optional>
#include <thread>

// The built bundle through a host that behaves as Ardour does (see
// rawhost::LockingHost): one lock around its calls into the controller,
// taken again by every call back. Each way a program changes must end with
// the host holding the new values, with no call back from inside the host's
// own call (where Ardour hangs) and no wait on the host's lock.
namespace
{
using namespace Steinberg;
using presettest::expectedPresets;
using rawhost::LockingHost;
using namespace lockingchecks;

constexpr auto timeout = std::chrono::seconds (10);
constexpr int32 blockSize = 256;
constexpr int everydayChop = 1;

std::vector<readback::Expected> with (std::vector<readback::Expected> values, const readback::Expected& change)
{
    for (auto& v : values)
        if (v.id == change.id)
            v = change;
    return values;
}

// The host's lock itself: what would hang a host like Ardour is recorded
// instead, so that no test can hang on it.
TEST (HostLock, ACallBackFromInsideTheHoldersOwnCallIsRecordedNotAwaited)
{
    rawhost::HostLock lock;
    {
        const rawhost::HostLock::Scope outer (lock, "setParamNormalized");
        ASSERT_TRUE (outer);
        const rawhost::HostLock::Scope inner (lock, "restartComponent");
        EXPECT_FALSE (inner);
    }
    ASSERT_EQ (lock.failures().size(), 1u);
    EXPECT_NE (
        lock.failures()[0].find ("restartComponent was called from inside the host's own call (setParamNormalized)"),
        std::string::npos);

    const rawhost::HostLock::Scope again (lock, "getParamNormalized");
    EXPECT_TRUE (again);
}

TEST (HostLock, AWaitBeyondTheTimeoutIsRecordedAndGivenUp)
{
    rawhost::HostLock lock (std::chrono::milliseconds (50));
    const rawhost::HostLock::Scope held (lock, "setComponentState");
    bool obtained = true;
    std::thread other ([&] { obtained = (bool) rawhost::HostLock::Scope (lock, "performEdit"); });
    other.join();

    EXPECT_FALSE (obtained);
    ASSERT_EQ (lock.failures().size(), 1u);
    EXPECT_NE (lock.failures()[0].find ("performEdit waited more than 50 ms"), std::string::npos);
}

class LockingHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        module = rawhost::Vst3Module::load (ONDREL_VST3_BUNDLE, error);
        ASSERT_NE (module, nullptr) << error;
    }

    std::unique_ptr<LockingHost> newHost()
    {
        auto host = std::make_unique<LockingHost>();
        std::string error;
        if (! host->start (module, {}, error))
        {
            ADD_FAILURE() << error;
            return nullptr;
        }
        if (! host->programParameter().has_value())
        {
            ADD_FAILURE() << "no parameter is flagged kIsProgramChange";
            return nullptr;
        }
        return host;
    }

    // Runs blocks, as a playing host does, until the host holds the values
    // or has recorded a failure.
    ::testing::AssertionResult playUntilHeld (LockingHost& host, rawhost::ProcessBlock& block,
                                              const std::vector<readback::Expected>& expected)
    {
        host.waitUntil (
            [&]
            {
                host.runBlock (block, blockSize, transport);
                return holds (host.held(), expected) || ! host.failures().empty();
            },
            timeout);
        if (! host.failures().empty())
            return noFailures (host);
        return holds (host.held(), expected);
    }

    // The component's state at each program, in program order, from a host
    // of its own.
    std::vector<std::vector<char>> statesOfEveryProgram()
    {
        std::vector<std::vector<char>> states;
        auto donor = newHost();
        if (donor == nullptr)
            return states;
        for (int program = 0; program < 9; ++program)
        {
            donor->setParameter (*donor->programParameter(), programValue (*donor, program));
            states.push_back (donor->componentState());
        }
        return states;
    }

    std::shared_ptr<rawhost::Vst3Module> module;
    rawhost::Transport transport;
};

TEST_F (LockingHostTest, AFreshInstanceReportsTheValuesItRunsNotTheDeclaredDefaults)
{
    auto host = newHost();
    ASSERT_NE (host, nullptr);

    // Read by the host at the start, as Ardour reads its controls.
    EXPECT_TRUE (holds (host->held(), presetValues (everydayChop)));
    EXPECT_EQ (host->held()[*host->programParameter()], programValue (*host, everydayChop));
    EXPECT_TRUE (noFailures (*host));
}

// The ways a host changes the program.
enum class Way
{
    programParameter, // setParamNormalized on the program parameter, and the same value in the next block
    stateRestore, // the component's setState, then the controller's setComponentState
    blockInputOnly // only in a block's input parameter changes
};

std::string nameOf (Way way)
{
    switch (way)
    {
        case Way::programParameter:
            return "ProgramParameter";
        case Way::stateRestore:
            return "StateRestore";
        case Way::blockInputOnly:
            return "BlockInputOnly";
    }
    return {};
}

void PrintTo (Way way, std::ostream* stream) { *stream << nameOf (way); }

class ProgramChange : public LockingHostTest, public ::testing::WithParamInterface<Way>
{
protected:
    // Changes the program the way under test; any state it needs comes from
    // a host of its own, made first.
    void change (LockingHost& host, rawhost::ProcessBlock& block, int program)
    {
        switch (GetParam())
        {
            case Way::programParameter:
                host.setParameter (*host.programParameter(), programValue (host, program));
                break;
            case Way::stateRestore:
                ASSERT_TRUE (host.restoreState (states[(size_t) program]));
                break;
            case Way::blockInputOnly:
            {
                const auto id = *host.programParameter();
                const auto value = programValue (host, program);
                host.runBlock (block, blockSize, transport,
                               [&] (rawhost::ParameterChanges& in) { in.add (id, 0, value); });
                break;
            }
        }
    }

    void SetUp() override
    {
        LockingHostTest::SetUp();
        if (GetParam() == Way::stateRestore)
            states = statesOfEveryProgram();
    }

    std::vector<std::vector<char>> states;
};

TEST_P (ProgramChange, EndsWithTheHostHoldingTheNewValues)
{
    auto host = newHost();
    ASSERT_NE (host, nullptr);
    rawhost::ProcessBlock block (2, blockSize, 48000.0);

    // Every program, each step a change.
    for (const int program : { 8, 0, 2, 3, 4, 5, 6, 7, 1 })
    {
        SCOPED_TRACE (expectedPresets[program].name);
        change (*host, block, program);
        ASSERT_TRUE (playUntilHeld (*host, block, presetValues (program)));
        EXPECT_EQ ((float) host->held()[*host->programParameter()], (float) programValue (*host, program));
        ASSERT_TRUE (noFailures (*host));
    }
}

TEST_P (ProgramChange, AnEditTheHostMakesRightAfterItIsKept)
{
    auto host = newHost();
    ASSERT_NE (host, nullptr);
    rawhost::ProcessBlock block (2, blockSize, 48000.0);

    const int program = 8;
    const auto restartsBefore = host->restarts();
    change (*host, block, program);
    host->setParameter (vst3Id ("random"), 0.25);

    const auto expected = with (presetValues (program), { "random", 0.25f, false });
    ASSERT_TRUE (playUntilHeld (*host, block, expected));

    // Whatever the plug-in still had to tell the host has come by now: a
    // notification, and the blocks after it.
    EXPECT_TRUE (host->waitUntil ([&] { return host->restarts() > restartsBefore; }, timeout))
        << "the host was never told to read the values again";
    for (int i = 0; i < 16; ++i)
        host->runBlock (block, blockSize, transport);

    EXPECT_TRUE (holds (host->held(), expected));
    EXPECT_EQ (host->controllerValue (vst3Id ("random")), 0.25);
    EXPECT_TRUE (noFailures (*host));
}

TEST_P (ProgramChange, ReleasingThePluginRightAfterItIsSafe)
{
    {
        auto host = newHost();
        ASSERT_NE (host, nullptr);
        rawhost::ProcessBlock block (2, blockSize, 48000.0);
        change (*host, block, 8);
        host->runBlock (block, blockSize, transport);

        // The controller goes first, the component a moment later, as a host
        // closes its controls before its audio, which still plays a block
        // with the program's automation. Meanwhile another instance of the
        // same module changes program and hears of it, so whatever the first
        // one had queued by then has run.
        host->releaseController();
        const auto programId = *host->programParameter();
        const auto automated = programValue (*host, 5);
        host->runBlock (block, blockSize, transport,
                        [&] (rawhost::ParameterChanges& in) { in.add (programId, 0, automated); });

        auto other = newHost();
        ASSERT_NE (other, nullptr);
        other->setParameter (*other->programParameter(), programValue (*other, 3));
        EXPECT_TRUE (playUntilHeld (*other, block, presetValues (3)));
        host->shutDown();

        EXPECT_TRUE (noFailures (*host));
        EXPECT_TRUE (noFailures (*other));
    }

    // Unloaded after both instances are gone: nothing of theirs may run later.
    module.reset();
}

INSTANTIATE_TEST_SUITE_P (LockingHost, ProgramChange,
                          ::testing::Values (Way::programParameter, Way::stateRestore, Way::blockInputOnly),
                          [] (const auto& testInfo) { return nameOf (testInfo.param); });

// What came before a program that the host sends only in a block.
enum class Before
{
    stateRestore, // a state saved on another program
    stateRestoreOutputDropped, // the same, with a host that drops the block's output changes
    blockProgramOutputDropped // another program sent in a block, with that host
};

std::string nameOf (Before before)
{
    switch (before)
    {
        case Before::stateRestore:
            return "StateRestore";
        case Before::stateRestoreOutputDropped:
            return "StateRestoreOutputDropped";
        case Before::blockProgramOutputDropped:
            return "BlockProgramOutputDropped";
    }
    return {};
}

void PrintTo (Before before, std::ostream* stream) { *stream << nameOf (before); }

class BlockProgram : public LockingHostTest, public ::testing::WithParamInterface<Before>
{
protected:
    void sendInABlock (LockingHost& host, rawhost::ProcessBlock& block, int program)
    {
        const auto id = *host.programParameter();
        const auto value = programValue (host, program);
        host.runBlock (block, blockSize, transport, [&] (rawhost::ParameterChanges& in) { in.add (id, 0, value); });
    }
};

// A fresh instance runs program 1; something puts it on program 4, and then
// the host's automation sends program 1 in a block: program 1 must run.
TEST_P (BlockProgram, ADifferentProgramIsAppliedAndTheSameOneIsNot)
{
    std::vector<char> stateOnFour;
    if (GetParam() != Before::blockProgramOutputDropped)
    {
        stateOnFour = statesOfEveryProgram().at (4);
        ASSERT_FALSE (stateOnFour.empty());
    }

    auto host = newHost();
    ASSERT_NE (host, nullptr);
    host->handsOnOutputChanges = GetParam() == Before::stateRestore;
    rawhost::ProcessBlock block (2, blockSize, 48000.0);

    if (GetParam() == Before::blockProgramOutputDropped)
        sendInABlock (*host, block, 4);
    else
        ASSERT_TRUE (host->restoreState (stateOnFour));
    ASSERT_TRUE (playUntilHeld (*host, block, presetValues (4)));

    sendInABlock (*host, block, everydayChop);
    ASSERT_TRUE (playUntilHeld (*host, block, presetValues (everydayChop)));

    // The program that runs, sent again after an edit, leaves the edit alone.
    host->setParameter (vst3Id ("random"), 0.25);
    for (int i = 0; i < 4; ++i)
        sendInABlock (*host, block, everydayChop);
    const auto expected = with (presetValues (everydayChop), { "random", 0.25f, false });
    const auto restarts = host->restarts();
    host->waitUntil ([&] { return host->restarts() > restarts; }, std::chrono::milliseconds (600));
    for (int i = 0; i < 8; ++i)
        host->runBlock (block, blockSize, transport);
    EXPECT_TRUE (holds (host->held(), expected));
    EXPECT_EQ (host->controllerValue (vst3Id ("random")), 0.25);
    EXPECT_TRUE (noFailures (*host));
}

INSTANTIATE_TEST_SUITE_P (LockingHost, BlockProgram,
                          ::testing::Values (Before::stateRestore, Before::stateRestoreOutputDropped,
                                             Before::blockProgramOutputDropped),
                          [] (const auto& testInfo) { return nameOf (testInfo.param); });

TEST_F (LockingHostTest, AfterAStateRestoreTheHostHoldsExactlyTheRestoredValues)
{
    // A state on another program with values no program has (on the
    // parameters' 0.01 steps).
    const std::vector<readback::Expected> edits { { "random", 0.37f, false },
                                                  { "mix", 0.75f, false },
                                                  { "freq", 6.0f / 7.0f, true },
                                                  { "double_chance", 0.82f, false } };
    std::vector<char> state;
    std::map<Vst::ParamID, double> saved;
    {
        auto donor = newHost();
        ASSERT_NE (donor, nullptr);
        donor->setParameter (*donor->programParameter(), programValue (*donor, 4));
        for (const auto& e : edits)
            donor->setParameter (vst3Id (e.id), e.normalised);
        state = donor->componentState();
        for (const auto& info : donor->parameters())
            saved[info.id] = donor->controllerValue (info.id).value_or (-1.0);
    }
    ASSERT_FALSE (state.empty());

    std::vector<readback::Expected> expected;
    for (const auto& e : presetValues (4))
        expected.push_back (e);
    for (const auto& e : edits)
        expected = with (expected, e);

    auto host = newHost();
    ASSERT_NE (host, nullptr);
    rawhost::ProcessBlock block (2, blockSize, 48000.0);
    ASSERT_TRUE (host->restoreState (state));
    ASSERT_TRUE (playUntilHeld (*host, block, expected));

    // Every parameter, not only those a program sets: exactly as saved.
    const auto held = host->held();
    std::vector<Vst::ParamID> differing;
    for (const auto& [id, value] : saved)
        if ((float) held.at (id) != (float) value)
            differing.push_back (id);
    EXPECT_TRUE (differing.empty()) << ::testing::PrintToString (differing);
    EXPECT_TRUE (noFailures (*host));
}

// A state handed over by a host that reads it from a slow disk: its first
// read returns only at a set time.
class SlowStream final : public Steinberg::IBStream
{
public:
    SlowStream (std::vector<char> content, std::chrono::steady_clock::time_point readyAt) :
        bytes (std::move (content)), ready (readyAt)
    {
    }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        std::this_thread::sleep_until (ready);
        handedOver = std::chrono::steady_clock::now();
        return bytes.read (buffer, numBytes, numBytesRead);
    }
    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        return bytes.write (buffer, numBytes, numBytesWritten);
    }
    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override { return bytes.seek (pos, mode, result); }
    tresult PLUGIN_API tell (int64* pos) override { return bytes.tell (pos); }
    tresult PLUGIN_API queryInterface (const TUID wanted, void** object) override
    {
        return bytes.queryInterface (wanted, object);
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    rawhost::ByteStream bytes;
    const std::chrono::steady_clock::time_point ready;
    std::chrono::steady_clock::time_point handedOver {};
};

using Clock = std::chrono::steady_clock;

std::vector<LockingHost::RestartArrival> arrivalsAfter (const LockingHost& host, Clock::time_point from)
{
    std::vector<LockingHost::RestartArrival> after;
    for (const auto& arrival : host.restartArrivals())
        if (arrival.at >= from)
            after.push_back (arrival);
    return after;
}

long long millisecondsBetween (Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (to - from).count();
}

// The notices of a fresh instance's set-up have come and gone.
void waitForTheSetUpNotice (LockingHost& host)
{
    ASSERT_TRUE (host.waitUntil ([&] { return host.restarts() > 0; }, timeout));
}

// The host is inside a call into the component on its own thread (a state
// restore reading a slow stream) when the notice of its program change falls
// due: the notice waits until that call has returned.
TEST_F (LockingHostTest, ANoticeDueInsideALongHostCallWaitsUntilItReturns)
{
    const auto stateOnFour = statesOfEveryProgram().at (4);
    ASSERT_FALSE (stateOnFour.empty());
    auto host = newHost();
    ASSERT_NE (host, nullptr);
    waitForTheSetUpNotice (*host);

    const auto posted = Clock::now();
    host->setParameter (*host->programParameter(), programValue (*host, 8));

    // Longer than the quiet pause and the longest delay together.
    SlowStream slow (stateOnFour, posted + std::chrono::milliseconds (1500));
    ASSERT_EQ (host->loadComponentState (slow), kResultOk);
    rawhost::ByteStream forController (stateOnFour);
    host->loadControllerState (forController, true);

    ASSERT_TRUE (host->waitUntil ([&] { return ! arrivalsAfter (*host, slow.handedOver).empty(); }, timeout))
        << "the host was never told after its call had returned";
    for (const auto& arrival : arrivalsAfter (*host, posted))
    {
        EXPECT_EQ (arrival.duringCall, "") << "restartComponent came " << millisecondsBetween (posted, arrival.at)
                                           << " ms after the change, inside the host's call";
        EXPECT_GE (millisecondsBetween (slow.handedOver, arrival.at), 0) << "it came before the call had returned";
    }

    rawhost::ProcessBlock block (2, blockSize, 48000.0);
    EXPECT_TRUE (playUntilHeld (*host, block, presetValues (4)));
    EXPECT_TRUE (noFailures (*host));
}

// A program automated every 100 ms for 3 s, faster than the quiet pause:
// the host hears of it within about a second of the first change, again
// while the changes go on, and after the last.
TEST_F (LockingHostTest, AProgramSentEvery100MsIsToldWithinASecond)
{
    auto host = newHost();
    ASSERT_NE (host, nullptr);
    waitForTheSetUpNotice (*host);
    rawhost::ProcessBlock block (2, blockSize, 48000.0);

    // The second, with what a loaded machine adds to a timer's tick.
    constexpr long long aboutASecond = 1500;
    constexpr int sends = 31;
    const auto first = Clock::now();
    auto last = first;
    for (int k = 0; k < sends; ++k)
    {
        // The host's own schedule: a change every 100 ms, blocks every 5 ms.
        const auto sendAt = first + std::chrono::milliseconds (100 * k);
        while (Clock::now() < sendAt)
        {
            host->runBlock (block, blockSize, transport);
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
        last = Clock::now();
        host->setParameter (*host->programParameter(), programValue (*host, k % 2 == 0 ? 3 : 5));
    }
    const auto lastProgram = (sends - 1) % 2 == 0 ? 3 : 5;

    ASSERT_TRUE (host->waitUntil ([&] { return ! arrivalsAfter (*host, last).empty(); }, timeout))
        << "the host was never told after the last change";
    const auto arrivals = arrivalsAfter (*host, first);
    ASSERT_FALSE (arrivals.empty());
    EXPECT_LE (millisecondsBetween (first, arrivals.front().at), aboutASecond)
        << "the first notice came " << millisecondsBetween (first, arrivals.front().at) << " ms after the first change";
    for (size_t i = 1; i < arrivals.size(); ++i)
        if (arrivals[i - 1].at < last)
            EXPECT_LE (millisecondsBetween (arrivals[i - 1].at, arrivals[i].at), aboutASecond)
                << "no notice for " << millisecondsBetween (arrivals[i - 1].at, arrivals[i].at)
                << " ms while the changes went on";
    EXPECT_LE (millisecondsBetween (last, arrivalsAfter (*host, last).front().at), aboutASecond);

    EXPECT_TRUE (playUntilHeld (*host, block, presetValues (lastProgram)));
    EXPECT_TRUE (noFailures (*host));
}

// JUCE's hosting hands each of its edits to the component in the next block
// and to the controller a timer tick later. A notice that falls between the
// two makes the host read the values then: it must read the value that
// plays, since the late hand-over brings the processor nothing new and
// tells the host nothing, so a value read stale would stay stale.
TEST_F (LockingHostTest, ANoticeBetweenABlockAndTheLateHandOverOfItsEditReadsWhatPlays)
{
    auto host = newHost();
    ASSERT_NE (host, nullptr);
    waitForTheSetUpNotice (*host);
    rawhost::ProcessBlock block (2, blockSize, 48000.0);

    // A program's notice is due; before it falls due, an edit of "random"
    // (0.7 in "Vocal Flip") reaches the component in a block.
    constexpr int vocalFlip = 3;
    const auto randomId = vst3Id ("random");
    constexpr double edit = 0.25;
    const auto restartsBefore = host->restarts();
    host->setParameter (*host->programParameter(), programValue (*host, vocalFlip));
    host->runBlock (block, blockSize, transport, [&] (rawhost::ParameterChanges& in) { in.add (randomId, 0, edit); });

    ASSERT_TRUE (host->waitUntil ([&] { return host->restarts() > restartsBefore; }, timeout));
    EXPECT_EQ (host->held()[randomId], edit) << "the host read a value that no longer plays";

    host->handToController (randomId, edit);
    const auto expected = with (presetValues (vocalFlip), { "random", (float) edit, false });
    EXPECT_TRUE (playUntilHeld (*host, block, expected));
    EXPECT_EQ (host->controllerValue (randomId), edit);
    EXPECT_TRUE (noFailures (*host));
}

// The controller is terminated and released at moments around the one when
// its notice falls due, while the component plays on: nothing of the
// controller may run after it has gone (a use after free under ASan).
TEST_F (LockingHostTest, ReleasingTheControllerWhileItsNoticeIsDueIsSafe)
{
    rawhost::ProcessBlock block (2, blockSize, 48000.0);
    for (const int delay : { 200, 230, 245, 250, 255, 260, 270, 300 })
    {
        SCOPED_TRACE (delay);
        auto host = newHost();
        ASSERT_NE (host, nullptr);
        waitForTheSetUpNotice (*host);

        const auto posted = Clock::now();
        host->setParameter (*host->programParameter(), programValue (*host, 6));
        // The host's own schedule: the release at a set moment.
        std::this_thread::sleep_until (posted + std::chrono::milliseconds (delay));
        host->releaseController();
        host->runBlock (block, blockSize, transport);
        host->shutDown();
        EXPECT_TRUE (noFailures (*host));
    }
    module.reset();
}

// The value of one parameter in a saved state, read from the processor's
// XML ("PARAM" children with "id" and "value"); empty when it is not there.
std::optional<double> savedValue (const std::vector<char>& state, const std::string& id)
{
    const std::string text (state.begin(), state.end());
    const auto at = text.find ("id=\"" + id + "\" value=\"");
    if (at == std::string::npos)
        return std::nullopt;
    return std::stod (text.substr (at + id.size() + 13));
}

// The host saves the component's state again and again while its audio
// thread plays blocks that bring "random" higher and higher values (on its
// 0.01 steps, one step every 10 blocks), and JUCE's thread delivers the
// blocks' changes 60 times a second: every save holds at least the value
// of the last block played before it began.
TEST_F (LockingHostTest, ASaveWhileBlocksWithChangesPlayHoldsWhatTheSoundUses)
{
    auto host = newHost();
    ASSERT_NE (host, nullptr);
    const auto random = vst3Id ("random");
    constexpr int blocks = 1010;
    const auto stepOf = [] (int block) { return std::min (100, block / 10); };

    std::atomic<int> played { 0 };
    std::thread audio (
        [&]
        {
            rawhost::ProcessBlock block (2, 64, 48000.0);
            for (int k = 1; k <= blocks; ++k)
            {
                host->runBlock (block, 64, transport,
                                [&] (rawhost::ParameterChanges& in) { in.add (random, 0, stepOf (k) / 100.0); });
                played = k;
                // About the pace of a real-time callback at this block size.
                std::this_thread::sleep_for (std::chrono::microseconds (1300));
            }
        });

    int stale = 0, rounds = 0;
    std::string first;
    for (; played < blocks; ++rounds)
    {
        const auto before = played.load();
        const auto value = savedValue (host->componentState(), "random");
        ASSERT_TRUE (value.has_value());
        const auto saved = (int) std::lround (*value * 100.0);
        if (saved < stepOf (before) && stale++ == 0)
            first = "a save begun after block " + std::to_string (before) + " holds " + std::to_string (saved)
                    + " %, not " + std::to_string (stepOf (before)) + " %";
    }
    audio.join();

    EXPECT_EQ (stale, 0) << stale << " of " << rounds << " saves held an older value; " << first;
    EXPECT_GE (rounds, 300);
    EXPECT_TRUE (noFailures (*host));
}
} // namespace
