/*
 * Reaches one parameter's vary slot by index: reads are bounds-checked against maxParameters and
 * writes go through Model::setRange.
 */
#include "toolkit/vary/VaryBinding.h"

namespace qv::vary
{
namespace
{
// Negative or too-large indices read 0.
bool holdsSlot (int index) noexcept { return index >= 0 && index < maxParameters; }
} // namespace

float readRange (const Model& model, int index) noexcept
{
    return holdsSlot (index) ? model.ranges[(size_t) index].load() : 0.0f;
}

float readLive (const Model& model, int index) noexcept
{
    return holdsSlot (index) ? model.liveOffsets[(size_t) index].load() : 0.0f;
}

void writeRange (Model& model, int index, float range) noexcept { model.setRange (index, range); }
} // namespace qv::vary
