#pragma once

#include "vary/VaryModel.h"

#include <functional>

namespace qv::vary
{
// The three accessors a bound slider reaches one parameter's vary slot with.
// Each holds the model and the parameter's index in its list; an index the
// tables do not hold reads 0 and ignores writes. Message thread only: ranges
// are written by atomic exchange, ranges and live offsets read by atomic loads,
// as the audio thread shares both tables.
float readRange (const Model& model, int index) noexcept;
float readLive (const Model& model, int index) noexcept;

// Stores a range through the model (Model::setRange: clamped to 0..0.5,
// ignored for a parameter that cannot vary or an index outside the list).
void writeRange (Model& model, int index, float range) noexcept;

// Binds a vary slider to the vary slot of the parameter with this ID: fills its
// range and live-offset accessors, calls onChange (when not empty) after each
// range edit, and starts the slider's poll of the model. A parameter without a
// slot binds nothing, and the slider stays a plain slider.
template <typename SliderType>
void bind (SliderType& slider, Model& model, const juce::String& parameterID, std::function<void()> onChange)
{
    const auto index = model.indexOf (parameterID);
    if (index < 0)
        return;

    auto* target = &model;
    slider.getVaryRange = [target, index] { return readRange (*target, index); };
    slider.setVaryRange = [target, index] (float range) { writeRange (*target, index, range); };
    slider.onVaryDragEnd = [onChange = std::move (onChange)]
    {
        if (onChange)
            onChange();
    };
    slider.getVaryLive = [target, index] { return readLive (*target, index); };
    slider.startPollingModel();
}
} // namespace qv::vary
