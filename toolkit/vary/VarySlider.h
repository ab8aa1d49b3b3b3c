#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv
{
// The rotary slider of every knob: a plain juce::Slider that, once bound to a
// parameter's vary slot (qv::vary::bind), edits the slot's random range by
// Alt+drag (Shift for fine steps) and clears it by Alt+double-click. It mirrors
// the range and the audio thread's live offset into the properties
// "qvVaryRange" and "qvVaryLive" on a 66 ms poll; the knob painter reads only
// those. Message thread only.
class VarySlider : public juce::Slider, private juce::Timer
{
public:
    VarySlider();
    ~VarySlider() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    // The slider is bound when it can both read and write a range.
    bool isBound() const noexcept { return getVaryRange != nullptr && setVaryRange != nullptr; }
    bool isEditingRange() const noexcept { return varyDragging; }

    // Starts the poll that mirrors the model into the properties; the binding
    // calls it.
    void startPollingModel() { startTimer (pollIntervalMs); }

    // Mirrors the model once, as the poll does: repaints only on a change
    // that shows (of the range, or of the live offset while there is one).
    void pollModel();

    std::function<float()> getVaryRange;
    std::function<void (float)> setVaryRange;
    std::function<void()> onVaryDragStart;
    std::function<void()> onVaryDragEnd;
    std::function<float()> getVaryLive;

    static constexpr int pollIntervalMs = 66;

    // 400 pixels of travel make a whole unit of range (so 200 take it from 0
    // to its 0.5 ceiling); Shift makes the steps five times finer.
    static constexpr float pixelsPerUnit = 400.0f;
    static constexpr float fineFactor = 0.2f;

private:
    void timerCallback() override { pollModel(); }
    void repaintWithParent();

    bool varyDragging = false;
    float dragStartRange = 0.0f;
    float dragStartY = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarySlider)
};
} // namespace qv
