#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench
{
// A stereo test input, generated the same way in every run.
struct StereoSignal
{
    std::string name;
    std::vector<float> left, right;

    int numFrames() const noexcept { return (int) left.size(); }
};

// White noise, uniform in -0.5 to 0.5, independent on both sides.
StereoSignal makeNoise (int numFrames, uint32_t seed);

// A one-bar drum loop in 4/4 at the given tempo, starting on beat 0 at frame 0:
// kicks, two snares, closed hats on the eighths with a few sixteenths and an
// open hat at the end of the bar; peak 0.7.
StereoSignal makeDrumLoop (int numFrames, double sampleRate, double bpm);
} // namespace bench
