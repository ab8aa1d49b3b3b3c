#include "toolkit/widgets/AnimatedComponent.h"

#include <gtest/gtest.h>

namespace
{
// Records every tick and reads its clock from the test.
class Recorder final : public qv::AnimatedComponent
{
public:
    void tick (double dt) override { steps.push_back (dt); }
    double nowSeconds() const override { return clock; }
    using qv::AnimatedComponent::nowSeconds;

    std::vector<double> steps;
    double clock = 1000.0;
};
} // namespace

TEST (AnimatedComponent, FrameStepsFollowTheDisplaysTimestamps)
{
    struct Case
    {
        const char* what;
        std::vector<double> timestamps;
        std::vector<double> steps;
    };
    const Case cases[] = {
        { "first frame, whatever its time", { 5000.0 }, { 1.0 / 60.0 } },
        { "normal frames", { 10.0, 10.016, 10.033 }, { 1.0 / 60.0, 10.016 - 10.0, 10.033 - 10.016 } },
        { "a long gap is one step of 0.1", { 10.0, 12.0 }, { 1.0 / 60.0, 0.1 } },
        { "time running backwards", { 10.0, 9.5, 9.6 }, { 1.0 / 60.0, 0.0, 9.6 - 9.5 } },
        { "the same time twice", { 10.0, 10.0 }, { 1.0 / 60.0, 0.0 } },
    };

    for (const auto& c : cases)
    {
        Recorder component;
        for (const auto t : c.timestamps)
            component.onVBlank (t);

        ASSERT_EQ (component.steps.size(), c.steps.size()) << c.what;
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_DOUBLE_EQ (component.steps[i], c.steps[i]) << c.what << " frame " << i;
        EXPECT_EQ (component.lastVBlankTime, c.timestamps.back()) << c.what;
    }
}

TEST (AnimatedComponent, FallbackTicksOnceFramesHaveBeenSilentForMoreThanAFifthOfASecond)
{
    Recorder component;

    // Before any frame the fallback ticks every time, with 1/30.
    component.onFallbackTimer();
    component.onFallbackTimer();
    EXPECT_EQ (component.steps, (std::vector<double> { 1.0 / 30.0, 1.0 / 30.0 }));

    // A frame at clock reading 0, so that 0.2 s later is exactly 0.2.
    component.steps.clear();
    component.clock = 0.0;
    component.onVBlank (50.0);
    EXPECT_EQ (component.lastFrameTime, 0.0);

    struct Step
    {
        double clock;
        bool ticks;
    };
    const Step steps[] = {
        { 0.1, false },
        { 0.2, false }, // exactly 0.2 s: still quiet
        { 0.2001, true },
        { 0.5, true },
    };
    for (const auto& step : steps)
    {
        component.steps.clear();
        component.clock = step.clock;
        component.onFallbackTimer();
        EXPECT_EQ (component.steps.size(), step.ticks ? 1u : 0u) << step.clock;
    }

    // Frames resume: their clock reading silences the fallback again, and the
    // first step is measured against the last frame's timestamp.
    component.steps.clear();
    component.onVBlank (53.0);
    component.onFallbackTimer();
    EXPECT_EQ (component.steps, (std::vector<double> { 0.1 }));
}

TEST (AnimatedComponent, BaseTickRepaintsAndTheScaleStartsUnset)
{
    qv::AnimatedComponent component;
    EXPECT_EQ (component.scale, 0.0f);
    component.setBounds (0, 0, 10, 10);
    component.tick (0.1); // no peer: repaint is harmless
}
