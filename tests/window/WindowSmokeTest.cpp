#include "tests/window/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class Target : public juce::Component
{
public:
    void mouseEnter (const juce::MouseEvent&) override { ++entered; }
    void mouseDown (const juce::MouseEvent& e) override { lastDown = e.getPosition(); }
    int entered = 0;
    juce::Point<int> lastDown { -1, -1 };
};
} // namespace

// The X session itself: a real window appears, and the mouse that xdotool
// moves and clicks reaches the component at the right place.
TEST (WindowSession, MouseDrivenByXdotoolReachesTheComponent)
{
    Target target;
    target.setSize (200, 120);
    windowtest::TestWindow window (target);
    ASSERT_TRUE (target.isShowing());

    ASSERT_TRUE (windowtest::moveMouseTo (target, { 50, 40 }));
    EXPECT_GE (target.entered, 1);

    EXPECT_TRUE (windowtest::clickAndWait (target, [&target] { return target.lastDown.x >= 0; }));
    EXPECT_EQ (target.lastDown, juce::Point<int> (50, 40));
}
