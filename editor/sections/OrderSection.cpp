/*
 * Holds the Order section's single large Random Order knob, which attachControls binds to the
 * random parameter and place positions from the layout entry under that id, scaled by k.
 */
#include "editor/sections/OrderSection.h"

#include "core/ParameterIds.h"
#include "toolkit/layout/LayoutPlacement.h"

OrderSection::OrderSection (TesselProcessor& processor, juce::Component& windowToShowIn) :
    EditorSection (processor, windowToShowIn), randomKnob ("Random Order", qv::KnobRole::large)
{
}

OrderSection::~OrderSection() = default;

void OrderSection::attachControls() { attachKnob (randomKnob, paramIds::random, randomAttachment); }

void OrderSection::place (const qv::layout::Result& layout, float k)
{
    qv::layout::place (layout, randomKnob, paramIds::random, k);
}
