#include "toolkit/vary/VarySlider.h"

#include "toolkit/properties/ComponentProperties.h"
#include "vary/VaryModel.h"

namespace qv
{
namespace
{
const juce::Identifier varyRangeKey { property::varyRange };
const juce::Identifier varyLiveKey { property::varyLive };

void callIfSet (const std::function<void()>& callback)
{
    if (callback)
        callback();
}

// A property read as a float, 0 when absent.
float propertyOf (const juce::Component& component, const juce::Identifier& key)
{
    return (float) (double) component.getProperties().getWithDefault (key, 0.0);
}

// Floats compared as the poll needs them: a NaN always counts as a change.
bool sameValue (float a, float b) noexcept { return a == b; }
} // namespace

VarySlider::VarySlider() = default;

VarySlider::~VarySlider()
{
    // The poll reads through the callbacks: stop it before they go.
    stopTimer();
}

void VarySlider::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isAltDown() && isBound() && isEnabled())
    {
        varyDragging = true;
        dragStartRange = getVaryRange();
        dragStartY = e.position.y;
        callIfSet (onVaryDragStart);
        repaint();
        return;
    }

    juce::Slider::mouseDown (e);
}

void VarySlider::mouseDrag (const juce::MouseEvent& e)
{
    if (varyDragging)
    {
        const auto factor = e.mods.isShiftDown() ? fineFactor : 1.0f;
        const auto range = qv::vary::clampRange ((dragStartY - e.position.y) / pixelsPerUnit * factor + dragStartRange);
        setVaryRange (range);
        getProperties().set (varyRangeKey, (double) range);
        repaintWithParent();
        return;
    }

    if (isEnabled())
        juce::Slider::mouseDrag (e);
}

void VarySlider::mouseUp (const juce::MouseEvent& e)
{
    if (varyDragging)
    {
        varyDragging = false;
        callIfSet (onVaryDragEnd);
        repaintWithParent();
        return;
    }

    juce::Slider::mouseUp (e);
}

void VarySlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.mods.isAltDown() && isBound())
    {
        callIfSet (onVaryDragStart);
        setVaryRange (0.0f);
        getProperties().set (varyRangeKey, 0.0);
        callIfSet (onVaryDragEnd);
        repaint();
        return;
    }

    if (isEnabled())
        juce::Slider::mouseDoubleClick (e);
}

void VarySlider::pollModel()
{
    if (! isBound())
        return;

    const auto range = getVaryRange();
    const auto live = getVaryLive ? getVaryLive() : 0.0f;

    const bool rangeChanged = ! sameValue (range, propertyOf (*this, varyRangeKey));
    const bool liveChanged = ! sameValue (live, propertyOf (*this, varyLiveKey));
    if (! rangeChanged && ! liveChanged)
        return;

    getProperties().set (varyRangeKey, (double) range);
    getProperties().set (varyLiveKey, (double) live);

    // The live offset shows only as a dot on the range: a knob without a
    // range looks the same whatever its offset does (it glides back to 0
    // once the range is cleared).
    if (rangeChanged || range > 0.0f)
        repaint();
}

void VarySlider::repaintWithParent()
{
    repaint();
    if (auto* parent = getParentComponent())
        parent->repaint();
}
} // namespace qv
