#pragma once

#include "toolkit/help/HelpLookup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv
{
// The help strip along the bottom of the editor: every 50 ms it looks at the
// control under the mouse and shows its title, value and explanation after an
// "i" badge, or the owner's idle text when nothing there explains itself. It
// never takes the mouse itself, so it is never the control it describes.
// Message thread only.
class HelpBar : public juce::Component, public juce::Timer
{
public:
    HelpBar();
    ~HelpBar() override;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    // One look at the control under the mouse, as every tick takes: stores
    // the new line and repaints when it differs from the shown one. Returns
    // whether it did.
    bool pollMouse();

    // The component under the desktop's main mouse: the first source of type
    // mouse, else the first source at all.
    static juce::Component* componentUnderMainMouse();

    const HelpLine& getShownLine() const noexcept { return shown; }

    static constexpr int pollIntervalMs = 50;

    // Shown whenever no control title is; written by the owner.
    juce::String idleText;

    // Drawing unit, component pixels per design pixel; written by the owner.
    float scale = 1.0f;

    // Where a poll looks for the component under the mouse. Tests, which
    // have no mouse, put their own component there.
    std::function<juce::Component*()> findComponentUnderMouse { &HelpBar::componentUnderMainMouse };

private:
    HelpLine shown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpBar)
};
} // namespace qv
