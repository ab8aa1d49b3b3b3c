#pragma once

#include "common/effects/EffectTable.h"

// The factory presets as the tests expect them, written out independently of
// the plug-in's own table, for the unit tests and the host-level tests alike.
// freq and length are indices into 1/32 .. 1/1, slices into 2 .. 16; chance
// and amount follow the effects' order (EffectTable.h).
namespace presettest
{
struct ExpectedPreset
{
    const char* name;
    int freq;
    bool lock;
    int length, slices;
    float random, mix, feedback;
    float chance[9];
    float amount[9];
};

// The factory presets as the plug-in must offer them, in program order.
inline const ExpectedPreset expectedPresets[] = {
    { "Init",
      1,
      1,
      1,
      4,
      0.5f,
      1,
      0,
      { 0, 0, 0, 0, 0, 0, 0, 0, 0 },
      { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } },
    { "Everyday Chop",
      3,
      1,
      3,
      4,
      0.6f,
      1,
      0,
      { 0.2f, 0.1f, 0.3f, 0.15f, 0.1f, 0.1f, 0.1f, 0.2f, 0 },
      { 0.3f, 0.5f, 0.6f, 0.5f, 0.4f, 0.5f, 0.4f, 0.4f, 0.3f } },
    { "Stutter",
      1,
      1,
      1,
      2,
      0.4f,
      1,
      0,
      { 0.6f, 0, 0.2f, 0.1f, 0, 0.2f, 0, 0.1f, 0 },
      { 0.7f, 0.5f, 0.5f, 0.5f, 0.5f, 0.6f, 0.5f, 0.4f, 0.5f } },
    { "Vocal Flip",
      3,
      0,
      5,
      4,
      0.7f,
      1,
      0,
      { 0, 0.3f, 0.4f, 0.3f, 0.35f, 0.15f, 0.2f, 0, 0 },
      { 0.5f, 0.5f, 0.7f, 0.5f, 0.6f, 0.4f, 0.4f, 0.5f, 0.5f } },
    { "Guitar Shards",
      1,
      1,
      1,
      6,
      0.8f,
      1,
      0.1f,
      { 0.1f, 0, 0.6f, 0.4f, 0.2f, 0.3f, 0, 0.3f, 0 },
      { 0.4f, 0.5f, 0.8f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } },
    { "Dusty Loop",
      5,
      1,
      5,
      2,
      0.5f,
      1,
      0,
      { 0, 0.2f, 0.1f, 0.1f, 0.15f, 0.4f, 0.6f, 0.7f, 0.3f },
      { 0.5f, 0.4f, 0.3f, 0.5f, 0.4f, 0.5f, 0.6f, 0.5f, 0.3f } },
    { "Breakbeat Cut",
      1,
      1,
      1,
      6,
      0.55f,
      1,
      0,
      { 0.35f, 0.05f, 0.1f, 0.15f, 0.05f, 0.15f, 0, 0.3f, 0.1f },
      { 0.5f, 0.5f, 0.4f, 0.5f, 0.3f, 0.4f, 0.5f, 0.6f, 0.4f } },
    { "Echo Trail",
      3,
      1,
      3,
      4,
      0.3f,
      0.8f,
      0.6f,
      { 0, 0.1f, 0.4f, 0.1f, 0.5f, 0.5f, 0.1f, 0.2f, 0 },
      { 0.5f, 0.3f, 0.6f, 0.5f, 0.6f, 0.4f, 0.3f, 0.3f, 0.5f } },
    { "Chaos",
      0,
      0,
      1,
      6,
      1,
      1,
      0.4f,
      { 0.5f, 0.4f, 0.6f, 0.5f, 0.3f, 0.5f, 0.4f, 0.4f, 0.3f },
      { 0.8f, 0.7f, 1, 0.5f, 0.6f, 0.8f, 0.7f, 0.7f, 0.6f } },
};
} // namespace presettest
