#include "tests/rawhost/ProcessDrive.h"
#include "testsupport/AllocationCounter.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <optional>
#include <sstream>

// The whole IAudioProcessor::process call of the loaded module, JUCE's VST3
// client included, must neither allocate nor lock. This executable replaces
// operator new and delete and wraps malloc and pthread_mutex_lock
// (testsupport/AllocationCounter.h), and exports them, so that the module's
// own calls bind to these hooks when it is loaded.
namespace
{
using ondrel::test::AllocationTally;
using ondrel::test::AllocationWindow;

void* moduleBase (const void* address)
{
    Dl_info info {};
    return dladdr (address, &info) != 0 ? info.dli_fbase : nullptr;
}

void anchorInThisExecutable() {}

// Opens a counting window around each process call and keeps what the
// first block that allocated, freed or locked saw, and how many did.
class CountingWatch final : public rawhost::ProcessWatch
{
public:
    void enter() noexcept override { window.emplace(); }

    void exit() noexcept override
    {
        const auto tally = window->finish();
        window.reset();
        if (tally.allocations() > 0 || tally.releases > 0 || tally.locks > 0)
        {
            if (faultyBlocks++ == 0)
                firstFault = std::make_pair (blocks, tally);
        }
        ++blocks;
    }

    int blocks = 0, faultyBlocks = 0;
    std::optional<std::pair<int, AllocationTally>> firstFault;

private:
    std::optional<AllocationWindow> window;
};

std::string describe (const AllocationTally& t)
{
    std::ostringstream text;
    text << t.newCalls << " operator new (" << t.newBytes << " bytes), " << t.mallocCalls << " malloc ("
         << t.mallocBytes << " bytes), " << t.releases << " releases, " << t.locks << " mutex locks";
    return text.str();
}
} // namespace

// The counts below mean something only if the module's calls reach the
// hooks: its operator new, malloc and pthread_mutex_lock resolve to this
// executable's, and a call into the module that must allocate is counted
// as operator new (libstdc++'s own operator new would show only as malloc).
TEST (ProcessCallAllocation, TheModulesAllocationsAndLocksReachTheExecutablesHooks)
{
    if (! ondrel::test::allocationCountingAvailable() || ! ondrel::test::lockCountingAvailable())
        GTEST_SKIP() << "no allocation counting in this build";

    const auto executable = moduleBase (reinterpret_cast<const void*> (&anchorInThisExecutable));
    for (const char* symbol : { "_Znwm", "_ZdlPv", "malloc", "free", "pthread_mutex_lock" })
        EXPECT_EQ (moduleBase (dlsym (RTLD_DEFAULT, symbol)), executable) << symbol;

    std::string error;
    auto module = rawhost::Vst3Module::load (ONDREL_VST3_BUNDLE, error);
    ASSERT_NE (module, nullptr) << error;

    AllocationWindow window;
    auto* component = module->create (kVstAudioEffectClass, Steinberg::Vst::IComponent_iid);
    const auto tally = window.finish();
    ASSERT_NE (component, nullptr);
    component->release();

    EXPECT_GT (tally.newCalls, 0u) << describe (tally);
    EXPECT_GT (tally.locks, 0u) << describe (tally);
}

class ProcessCall : public ::testing::TestWithParam<rawhost::ProcessCase>
{
};

TEST_P (ProcessCall, NeitherAllocatesNorLocks)
{
    if (! ondrel::test::allocationCountingAvailable() || ! ondrel::test::lockCountingAvailable())
        GTEST_SKIP() << "no allocation counting in this build";

    CountingWatch watch;
    std::string error;
    const auto outcome = rawhost::driveProcessCase (ONDREL_VST3_BUNDLE, GetParam(), watch, 64, error);
    ASSERT_TRUE (outcome.has_value()) << error;
    EXPECT_EQ (rawhost::unexpectedOutput (GetParam(), *outcome), "");
    EXPECT_EQ (watch.blocks, 64);
    if (watch.firstFault)
        ADD_FAILURE() << watch.faultyBlocks << " of " << watch.blocks
                      << " process calls allocated, freed or locked; the first (" << watch.firstFault->first
                      << "): " << describe (watch.firstFault->second);
}

INSTANTIATE_TEST_SUITE_P (AllCases, ProcessCall, ::testing::ValuesIn (rawhost::allProcessCases()),
                          [] (const auto& testInfo) { return testInfo.param.name(); });
