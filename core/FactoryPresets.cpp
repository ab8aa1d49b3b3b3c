#include "core/FactoryPresets.h"

// clang-format off
const std::array<FactoryPreset, numFactoryPresets> factoryPresets {{
    //  name             freq lock  length slices random mix  feedback
    { "Init",            1, true,  1, 4, 0.5f,  1.0f, 0.0f,
      { 0.0f,  0.0f,  0.0f, 0.0f,  0.0f,  0.0f,  0.0f, 0.0f, 0.0f },
      { 0.5f,  0.5f,  0.5f, 0.5f,  0.5f,  0.5f,  0.5f, 0.5f, 0.5f } },
    { "Everyday Chop",   3, true,  3, 4, 0.6f,  1.0f, 0.0f,
      { 0.2f,  0.1f,  0.3f, 0.15f, 0.1f,  0.1f,  0.1f, 0.2f, 0.0f },
      { 0.3f,  0.5f,  0.6f, 0.5f,  0.4f,  0.5f,  0.4f, 0.4f, 0.3f } },
    { "Stutter",         1, true,  1, 2, 0.4f,  1.0f, 0.0f,
      { 0.6f,  0.0f,  0.2f, 0.1f,  0.0f,  0.2f,  0.0f, 0.1f, 0.0f },
      { 0.7f,  0.5f,  0.5f, 0.5f,  0.5f,  0.6f,  0.5f, 0.4f, 0.5f } },
    { "Vocal Flip",      3, false, 5, 4, 0.7f,  1.0f, 0.0f,
      { 0.0f,  0.3f,  0.4f, 0.3f,  0.35f, 0.15f, 0.2f, 0.0f, 0.0f },
      { 0.5f,  0.5f,  0.7f, 0.5f,  0.6f,  0.4f,  0.4f, 0.5f, 0.5f } },
    { "Guitar Shards",   1, true,  1, 6, 0.8f,  1.0f, 0.1f,
      { 0.1f,  0.0f,  0.6f, 0.4f,  0.2f,  0.3f,  0.0f, 0.3f, 0.0f },
      { 0.4f,  0.5f,  0.8f, 0.5f,  0.5f,  0.5f,  0.5f, 0.5f, 0.5f } },
    { "Dusty Loop",      5, true,  5, 2, 0.5f,  1.0f, 0.0f,
      { 0.0f,  0.2f,  0.1f, 0.1f,  0.15f, 0.4f,  0.6f, 0.7f, 0.3f },
      { 0.5f,  0.4f,  0.3f, 0.5f,  0.4f,  0.5f,  0.6f, 0.5f, 0.3f } },
    { "Breakbeat Cut",   1, true,  1, 6, 0.55f, 1.0f, 0.0f,
      { 0.35f, 0.05f, 0.1f, 0.15f, 0.05f, 0.15f, 0.0f, 0.3f, 0.1f },
      { 0.5f,  0.5f,  0.4f, 0.5f,  0.3f,  0.4f,  0.5f, 0.6f, 0.4f } },
    { "Echo Trail",      3, true,  3, 4, 0.3f,  0.8f, 0.6f,
      { 0.0f,  0.1f,  0.4f, 0.1f,  0.5f,  0.5f,  0.1f, 0.2f, 0.0f },
      { 0.5f,  0.3f,  0.6f, 0.5f,  0.6f,  0.4f,  0.3f, 0.3f, 0.5f } },
    { "Chaos",           0, false, 1, 6, 1.0f,  1.0f, 0.4f,
      { 0.5f,  0.4f,  0.6f, 0.5f,  0.3f,  0.5f,  0.4f, 0.4f, 0.3f },
      { 0.8f,  0.7f,  1.0f, 0.5f,  0.6f,  0.8f,  0.7f, 0.7f, 0.6f } },
}};
// clang-format on
