#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What a window paints behind one of its children, handed to the child so
// that it can paint it in below its own picture and cover its whole area with
// opaque pixels, leaving the window nothing to paint there. Message thread
// only.
class BackdropSource
{
public:
    // A picture of the window in device pixels and the area of it that lies
    // behind the child. The picture stays the same object for as long as
    // what it shows stays the same.
    struct Backdrop
    {
        juce::Image picture;
        juce::Rectangle<int> area;

        bool isValid() const noexcept
        {
            return picture.isValid() && ! area.isEmpty() && picture.getBounds().contains (area);
        }
    };

    virtual ~BackdropSource() = default;

    // Exactly what the window's paint at this physical pixel scale leaves
    // behind child, every pixel opaque, as the window holds it now; an empty
    // backdrop when it cannot say so: the scale is not a whole one, nothing is
    // cached for this size and scale, or something else is painted there.
    virtual Backdrop backdropBehind (const juce::Component& child, float physicalScale) const = 0;
};
