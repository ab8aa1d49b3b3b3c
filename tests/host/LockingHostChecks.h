#pragma once

#include "tests/ExpectedPresets.h"
#include "tests/host/HostReadback.h"
#include "tests/rawhost/LockingHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

// What the tests of the locking host check the host holds, shared by the
// host-level suite and the window tests that drive the plug-in's editor.
namespace lockingchecks
{
inline Steinberg::Vst::ParamID vst3Id (const juce::String& id)
{
    return (Steinberg::Vst::ParamID) hostedparams::vst3IdFor (id).getLargeIntValue();
}

// The values the host must hold for a preset, with "smooth" left alone, as
// programs leave it.
inline std::vector<readback::Expected> presetValues (int program)
{
    return readback::ofPreset (presettest::expectedPresets[program]);
}

// Success when the host holds each value: a switch or choice at exactly its
// step, a continuous value within a float's rounding; otherwise what differs.
inline ::testing::AssertionResult holds (const std::map<Steinberg::Vst::ParamID, double>& held,
                                         const std::vector<readback::Expected>& expected)
{
    juce::StringArray differences;
    for (const auto& e : expected)
    {
        const auto found = held.find (vst3Id (e.id));
        if (found == held.end())
        {
            differences.add (e.id + ": not held");
            continue;
        }
        const auto value = found->second;
        const auto matches = e.discrete ? (float) value == e.normalised : std::abs (value - e.normalised) <= 1.0e-6;
        if (! matches)
            differences.add (e.id + " holds " + juce::String (value, 9) + ", not " + juce::String (e.normalised, 9));
    }
    if (differences.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences.joinIntoString ("; ");
}

inline ::testing::AssertionResult noFailures (const rawhost::LockingHost& host)
{
    const auto failures = host.failures();
    if (failures.empty())
        return ::testing::AssertionSuccess();
    auto result = ::testing::AssertionFailure();
    for (const auto& f : failures)
        result << "\n  " << f;
    return result;
}

// The program parameter's normalised value for a program, as the host
// computes it from the parameter's step count.
inline double programValue (const rawhost::LockingHost& host, int program)
{
    const auto info = host.parameterInfo (*host.programParameter());
    return (double) program / (double) info->stepCount;
}
} // namespace lockingchecks
