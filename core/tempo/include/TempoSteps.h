#pragma once

#include <cstdint>

namespace tempo
{
// floor (value) as a 64-bit step index, saturated so that huge or non-finite
// beat positions never overflow. Both clocks that follow the song (the
// slicer's steps and the vary clock's) count their steps with it.
int64_t floorToStep (double value) noexcept;
} // namespace tempo
