#pragma once

// How many slices can sound at once: the one that plays and the ones still
// fading out after it.
inline constexpr int sliceVoiceCount = 4;

// One of the slice players: reads its slice out of the capture ring, cut into
// repeat segments, through its per-slice effects and fade envelope. Plain
// state; the slicer starts it and the voice renderer plays it.
struct SliceVoice
{
    bool active = false;
    bool releasing = false;
    double start = 0.0;
    double length = 1.0;
    double position = 0.0;
    double rate = 1.0;
    int repeats = 1;
    bool reverse = false;
    float panLeft = 1.0f;
    float panRight = 1.0f;
    float reverbSend = 0.0f;
    float gain = 0.0f;
    float gainStep = 1.0f;
    double segmentFade = 1.0;
    int filterMode = 0; // 0 none, 1 low-pass, 2 high-pass
    float filterG = 0.0f; // the filter's integrator gain, tan (pi x cutoff / sample rate)
    float filterK = 1.0f; // its damping
    float s1Left = 0.0f; // its two integrators, per channel
    float s1Right = 0.0f;
    float s2Left = 0.0f;
    float s2Right = 0.0f;
    float flutterDepth = 0.0f;
    double flutterPhase1 = 0.0;
    double flutterPhase2 = 0.0;
    float tapeDrive = 0.0f;
    float tapeNorm = 1.0f; // 1 / (tanh (drive) x (1 + (drive - 1) / 4)), fixed per slice
    int crushHold = 0;
    int crushCounter = 0;
    float crushLevels = 0.0f;
    float crushHeldLeft = 0.0f;
    float crushHeldRight = 0.0f;
};
