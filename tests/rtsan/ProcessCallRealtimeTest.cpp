#include "tests/rawhost/ProcessDrive.h"

#include <gtest/gtest.h>

// The whole IAudioProcessor::process call of the loaded module, JUCE's VST3
// client included, inside a real-time scope of the RealtimeSanitizer
// runtime this executable links: an allocation, lock or blocking call
// anywhere in it ends the run with the runtime's report and stack.
extern "C"
{
    void __rtsan_realtime_enter();
    void __rtsan_realtime_exit();
}

namespace
{
class RealtimeWatch final : public rawhost::ProcessWatch
{
public:
    void enter() noexcept override { __rtsan_realtime_enter(); }
    void exit() noexcept override { __rtsan_realtime_exit(); }
};

class RealtimeProcessCall : public ::testing::TestWithParam<rawhost::ProcessCase>
{
};

TEST_P (RealtimeProcessCall, RunsInsideARealtimeScope)
{
    RealtimeWatch watch;
    std::string error;
    const auto outcome = rawhost::driveProcessCase (ONDREL_VST3_BUNDLE, GetParam(), watch, 64, error);
    ASSERT_TRUE (outcome.has_value()) << error;
    EXPECT_EQ (rawhost::unexpectedOutput (GetParam(), *outcome), "");
}

INSTANTIATE_TEST_SUITE_P (AllCases, RealtimeProcessCall, ::testing::ValuesIn (rawhost::allProcessCases()),
                          [] (const auto& testInfo) { return testInfo.param.name(); });
} // namespace
