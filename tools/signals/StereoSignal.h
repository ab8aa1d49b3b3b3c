#pragma once

#include <string>
#include <vector>

namespace signalgen
{
// Two channels of generated audio, the same length.
struct StereoSignal
{
    std::string name;
    std::vector<float> left, right;

    int numFrames() const noexcept { return (int) left.size(); }
};
} // namespace signalgen
