#pragma once

#include "core/Tables.h"

#include <array>

// One factory preset: a value for every parameter but "smooth". Choice fields
// hold indices into their choice lists, not counts or beats.
struct FactoryPreset
{
    const char* name;
    int freq;
    bool lock;
    int length;
    int slices;
    float random;
    float mix;
    float feedback;
    float chance[numFx];
    float amount[numFx];
};

inline constexpr int numFactoryPresets = 9;

// The program number is the index.
extern const std::array<FactoryPreset, numFactoryPresets> factoryPresets;
