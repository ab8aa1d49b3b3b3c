#pragma once

#include "toolkit/lookandfeel/LayoutLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// Where the parts of the picture sheet paint: a graphics context at scale k
// (component pixels per design pixel), a host component with the editor's
// look-and-feel for the controls, and the named regions of what was painted.
// Lengths handed in are design pixels. Message thread only.
namespace sheet
{
// A named rectangle of a picture, in its pixels: where a difference found in
// the picture is reported.
struct Region
{
    juce::String name;
    juce::Rectangle<int> bounds;
};

class Stage
{
public:
    Stage (juce::Graphics& g, float k);
    ~Stage();

    // Design pixels to pixels, rounded as the layout rounds edges.
    int unit (float designPixels) const { return juce::roundToInt (designPixels * k); }
    juce::Rectangle<int> unit (juce::Rectangle<float> design) const;

    // A row title in the body face, dim, left-aligned in a 24 px line at the
    // left. It names the regions placed after it.
    void title (float y, const juce::String& text);

    // A small faint caption over a cell. It names the region placed next.
    void caption (float x, float y, const juce::String& text, float w = 110.0f);

    // A column or row heading in the dim section-title style.
    void heading (juce::Rectangle<float> box, const juce::String& text, juce::Justification justification);

    // A band of the header's colour behind controls drawn on a dark surface.
    void darkBand (juce::Rectangle<float> band);

    // Paints c at (x, y) with size (w, h) under the look-and-feel, and names
    // the rectangle it took: name, or else the last title and caption.
    void place (juce::Component& c, float x, float y, float w, float h, bool onDark = false,
                const juce::String& name = {});

    // Paints by hand at (x, y), for the looks that need a mouse or the
    // keyboard focus; the painter draws in pixels from there.
    void at (float x, float y, const std::function<void (juce::Graphics&)>& paint);

    // The same, naming the w x h rectangle at (x, y) as place names it.
    void at (float x, float y, float w, float h, const std::function<void (juce::Graphics&)>& paint);

    // Names a rectangle of design pixels.
    void mark (const juce::String& name, juce::Rectangle<float> design);

    // Where the part now painting sits in the picture (pixels), and the words
    // put before the names of its regions.
    void startPart (juce::Point<int> origin, const juce::String& prefix);

    juce::Graphics& g;
    const float k;
    qv::layout::LookAndFeel lf;
    juce::Component host;
    std::vector<Region> regions;

private:
    juce::String nameOfNext() const;

    juce::Point<int> origin;
    juce::String prefix, rowTitle, cellCaption;
};
} // namespace sheet
