#include "toolkit/vary/VaryBinding.h"

namespace qv::vary
{
namespace
{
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

void writeRange (Model& model, int index, float range) noexcept
{
    if (! holdsSlot (index) || index >= model.size() || model.parameters[(size_t) index] == nullptr)
        return;

    const auto clamped = clampRange (range);
    const auto old = model.ranges[(size_t) index].exchange (clamped);

    // The model counts varied parameters to know whether its clock must run.
    if ((old > 0.0f) != (clamped > 0.0f))
        model.countActive();
}
} // namespace qv::vary
