#include "toolkit/widgets/AnimatedComponent.h"

namespace qv
{
AnimatedComponent::AnimatedComponent() :
    // JUCE 7's frame callback carries no timestamp: the clock is read as it
    // comes, which is when the display's frame is delivered.
    vblankAttachment (this, [this] { onVBlank (nowSeconds()); })
{
    fallbackTimer.startTimer (fallbackIntervalMs);
}

AnimatedComponent::~AnimatedComponent()
{
    // The attachment goes first, then the timer: no tick after this point.
    vblankAttachment = juce::VBlankAttachment();
    fallbackTimer.stopTimer();
}

void AnimatedComponent::tick (double) { repaint(); }

double AnimatedComponent::nowSeconds() const { return juce::Time::getMillisecondCounterHiRes() * 0.001; }

void AnimatedComponent::onVBlank (double timestampSeconds)
{
    auto dt = firstFrameStep;
    if (lastVBlankTime > 0.0)
    {
        const auto elapsed = timestampSeconds - lastVBlankTime;
        dt = elapsed < 0.0 ? 0.0 : juce::jmin (elapsed, longestFrameStep);
    }

    // A timestamp that is not a number is no frame time to measure against.
    if (! std::isfinite (dt))
        dt = 0.0;

    lastVBlankTime = timestampSeconds;
    lastFrameTime = nowSeconds();
    tick (dt);
}

void AnimatedComponent::onFallbackTimer()
{
    if (nowSeconds() - lastFrameTime > silenceBeforeFallback)
        tick (fallbackStep);
}
} // namespace qv
