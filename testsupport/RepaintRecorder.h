#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ondrel::test
{
// Stands where a window's peer would, as the cached image of the editor's
// parent: collects what the editor asks to repaint, and paints nothing.
class RepaintRecorder final : public juce::CachedComponentImage
{
public:
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        everything = true;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return true;
    }
    void releaseResources() override {}

    void clear()
    {
        everything = false;
        areas.clear();
    }

    bool everything = false;
    juce::RectangleList<int> areas;
};
} // namespace ondrel::test
