#pragma once

#include "vary/VaryModel.h"

#include <type_traits>

// The tests' way into a qv::vary::Model: the clock's audio-thread state, to
// observe and to plant, and the shared values, to plant what the model's own
// functions refuse (a range outside 0..0.5, a range on a parameter that
// cannot vary, an active count that disagrees with the ranges).
struct VaryProbe
{
    using Model = qv::vary::Model;

    template <typename T>
    static void set (Model::Shared<T>& value, std::type_identity_t<T> newValue) noexcept
    {
        value.exchange (newValue);
    }

    static const juce::BigInteger& integerMask (const Model& m) noexcept { return m.integerMask; }

    using Offsets = std::array<float, qv::vary::maxParameters>;
    static Offsets& offsets (Model& m) noexcept { return m.offsets; }
    static Offsets& fromOffsets (Model& m) noexcept { return m.fromOffsets; }
    static Offsets& targetOffsets (Model& m) noexcept { return m.targetOffsets; }
    static uint32_t& rngState (Model& m) noexcept { return m.rngState; }
    static double& sampleRate (Model& m) noexcept { return m.sampleRate; }
    static double& samplesElapsed (Model& m) noexcept { return m.samplesElapsed; }
    static int64_t& lastStep (Model& m) noexcept { return m.lastStep; }
    static float& glide (Model& m) noexcept { return m.glide; }
    static double& lastSampleRate (Model& m) noexcept { return m.lastSampleRate; }
};
