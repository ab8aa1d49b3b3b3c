#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv
{
// A component whose picture follows live data from frame to frame: tick() is
// called once per vertical blank of the display that shows it, with the time
// since the previous frame; when no frame has come for more than 0.2 s, a
// 33 ms timer ticks with a fixed step of 1/30 s instead (a window that is not
// on screen, or a display without frame callbacks, still animates). Message
// thread only.
class AnimatedComponent : public juce::Component
{
public:
    AnimatedComponent();
    ~AnimatedComponent() override;

    // Advances the picture by dt seconds. The base repaints everything.
    virtual void tick (double dt);

    // The frame callback and the fallback timer's, public so that a test can
    // drive them with its own times.
    void onVBlank (double timestampSeconds);
    void onFallbackTimer();

    // Timestamp of the last frame (0 before the first) and the clock reading
    // taken when it came.
    double lastVBlankTime = 0.0;
    double lastFrameTime = 0.0;

    // Component pixels per design pixel, set by the owner; 0 or less: not set.
    float scale = 0.0f;

    static constexpr int fallbackIntervalMs = 33;
    static constexpr double fallbackStep = 1.0 / 30.0;
    static constexpr double firstFrameStep = 1.0 / 60.0;
    static constexpr double longestFrameStep = 0.1;
    static constexpr double silenceBeforeFallback = 0.2;

protected:
    // The high-resolution clock in seconds; tests replace it.
    virtual double nowSeconds() const;

private:
    // A timer that calls back into its owner: held as a member, so that it is
    // stopped (destroyed) after the frame attachment and before the component.
    class FallbackTimer : public juce::Timer
    {
    public:
        explicit FallbackTimer (AnimatedComponent& ownerIn) : owner (ownerIn) {}
        void timerCallback() override { owner.onFallbackTimer(); }

    private:
        AnimatedComponent& owner;
    };

    FallbackTimer fallbackTimer { *this };
    // Declared last, so destroyed first: no frame can follow the start of
    // destruction.
    juce::VBlankAttachment vblankAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnimatedComponent)
};
} // namespace qv
