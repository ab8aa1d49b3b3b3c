/*
 * Each test starts a LockingHost on the built bundle and takes a second instance's state on
 * program 8 as the state to load. It then hands that state over through a HostileStream with one
 * fault at a time, or cut to a given length. After each load it compares the host's component
 * state with the donor's state or with the state from before the load. Afterwards the host must
 * still play finite audio, and TearDown requires the locking checks to have recorded no failures.
 */
#include "tests/host/LockingHostChecks.h"
#include "tests/rawhost/ByteStream.h"
#include "tests/rawhost/HostileStream.h"

#include <gtest/gtest.h>

#include <cmath>

// A saved state handed to the component through streams that misbehave as
// hosts' streams do: the state is read whole from its start, whatever the
// stream reports of its size or how it cuts its bytes, or it is refused and
// the instance keeps the state it had.
namespace
{
using namespace Steinberg;
using rawhost::HostileStream;
using rawhost::LockingHost;
using rawhost::StreamFaults;

constexpr int32 blockSize = 256;

class StateStream : public ::testing::Test
{
protected:
    // A failed ASSERT here ends SetUp and gtest skips the test body, so the body may assume a
    // started host with a program parameter.
    void SetUp() override
    {
        std::string error;
        module = rawhost::Vst3Module::load (ONDREL_VST3_BUNDLE, error);
        ASSERT_NE (module, nullptr) << error;
        host = std::make_unique<LockingHost>();
        ASSERT_TRUE (host->start (module, {}, error)) << error;
        // stateOnProgram dereferences a donor's program parameter, so a host without one cannot
        // give the fixture its second state.
        ASSERT_TRUE (host->programParameter().has_value());
    }

    void TearDown() override
    {
        // host is still null when the module failed to load, since SetUp returned before creating
        // it.
        if (host != nullptr)
        {
            EXPECT_TRUE (lockingchecks::noFailures (*host));
            host->shutDown();
        }
    }

    // The state of another instance, on another program.
    std::vector<char> stateOnProgram (int program)
    {
        LockingHost donor;
        std::string error;
        EXPECT_TRUE (donor.start (module, {}, error)) << error;
        // The donor moves to the given program before saving, so its state differs from the fresh
        // host's; the tests assert this difference.
        donor.setParameter (*donor.programParameter(), lockingchecks::programValue (donor, program));
        auto state = donor.componentState();
        donor.shutDown();
        return state;
    }

    // Twenty blocks of 256 samples at 48 kHz, about 107 ms; any result other than kResultOk or any
    // non-finite sample in a block's last length fails.
    bool playsFiniteAudio()
    {
        rawhost::ProcessBlock block (2, blockSize, 48000.0);
        for (int i = 0; i < 20; ++i)
        {
            if (host->runBlock (block, blockSize, transport) != kResultOk)
                return false;
            for (int32 channel = 0; channel < block.channels(); ++channel)
                for (int32 n = 0; n < block.lastLength(); ++n)
                    if (! std::isfinite (block.outputChannel (channel)[n]))
                        return false;
        }
        return true;
    }

    std::shared_ptr<rawhost::Vst3Module> module;
    std::unique_ptr<LockingHost> host;
    rawhost::Transport transport;
};

TEST_F (StateStream, AStreamThatMisbehavesIsRefusedOrReadWhole)
{
    const auto chaos = stateOnProgram (8);
    const auto before = host->componentState();
    ASSERT_FALSE (chaos.empty());
    ASSERT_NE (chaos, before);

    struct Case
    {
        const char* name;
        StreamFaults faults;
        bool loads;
    };
    // Builds a default StreamFaults and applies one change, so each case turns on a single fault.
    const auto faults = [] (auto change)
    {
        StreamFaults f;
        change (f);
        return f;
    };
    const Case cases[] = {
        { "refuses to seek", faults ([] (auto& f) { f.refusesSeek = true; }), false },
        { "reports more bytes than it read", faults ([] (auto& f) { f.overstatedCount = 100000; }), false },
        { "reports one byte more", faults ([] (auto& f) { f.overstatedCount = 1; }), false },
        { "reports a negative count", faults ([] (auto& f) { f.countsBackwards = true; }), false },
        { "never ends", faults ([] (auto& f) { f.endless = true; }), false },
        { "never ends, a byte at a time",
          faults (
              [] (auto& f)
              {
                  f.endless = true;
                  f.largestPiece = 1;
              }),
          false },
        { "reports a size of a gigabyte", faults ([] (auto& f) { f.reportedSize = (int64) 1 << 30; }), true },
        { "reports a size of one byte", faults ([] (auto& f) { f.reportedSize = 1; }), true },
        { "reports a negative size", faults ([] (auto& f) { f.reportedSize = -5; }), true },
        { "hands its bytes over seven at a time", faults ([] (auto& f) { f.largestPiece = 7; }), true },
        { "answers an error at its end", faults ([] (auto& f) { f.failsAtTheEnd = true; }), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Reloading the earlier state first means a case that loaded chaos leaves no trace in the
        // next case.
        rawhost::ByteStream again (before);
        ASSERT_EQ (host->loadComponentState (again), kResultTrue);
        ASSERT_EQ (host->componentState(), before);

        HostileStream stream (chaos, c.faults);
        const auto answer = host->loadComponentState (stream);
        EXPECT_EQ (answer == kResultTrue, c.loads);
        // The state is exactly one of the two states, so a partial load fails either way.
        EXPECT_EQ (host->componentState(), c.loads ? chaos : before);
        EXPECT_TRUE (playsFiniteAudio());
    }
}

TEST_F (StateStream, AStateCutInItsSettingsIsRefusedAndOneCutInTheTrailerLoadsItsSettings)
{
    const auto chaos = stateOnProgram (8);
    const auto before = host->componentState();
    ASSERT_GT (chaos.size(), 9u);
    // Magic (4 bytes), length (4 bytes), text, zero byte: a text of 1000 bytes gives settingsEnd
    // 1009, with the zero at index 1008.
    const auto settingsEnd = (size_t) juce::ByteOrder::littleEndianInt (chaos.data() + 4) + 9;
    ASSERT_LT (settingsEnd, chaos.size());

    const auto cutAt = [&] (size_t length)
    { return std::vector<char> (chaos.begin(), chaos.begin() + (std::ptrdiff_t) length); };

    // The text cut short (its closing zero byte alone may be missing).
    for (const auto length : { (size_t) 1, (size_t) 9, settingsEnd / 2, settingsEnd - 2 })
    {
        SCOPED_TRACE (length);
        HostileStream stream (cutAt (length), {});
        // The answer is not checked; only an unchanged state counts.
        host->loadComponentState (stream);
        EXPECT_EQ (host->componentState(), before);
    }
    HostileStream empty ({}, {});
    EXPECT_EQ (host->loadComponentState (empty), kResultFalse);
    EXPECT_EQ (host->componentState(), before);
    EXPECT_TRUE (playsFiniteAudio());

    // Without the trailer's magic at its end, a state is all settings, as the
    // client reads a state saved before it wrote a trailer: the settings are
    // whole, so they load.
    for (const auto length : { settingsEnd, settingsEnd + 8, chaos.size() - 1 })
    {
        SCOPED_TRACE (length);
        HostileStream stream (cutAt (length), {});
        // Every length from settingsEnd to one byte short of the whole lacks the trailer's final
        // magic bytes, so the state counts as all settings.
        EXPECT_EQ (host->loadComponentState (stream), kResultTrue);
        EXPECT_EQ (host->componentState(), chaos);
    }
}
} // namespace
