#pragma once

#include "common/published/Published.h"
#include "tempo/HostTransport.h"
#include "tempo/SongClock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

struct VaryProbe;

namespace qv::vary
{
// One tempo division of the vary clock: the label shown in the rate box and the
// length of one step in quarter notes.
struct Division
{
    const char* label;
    double beats;
};

// The seventeen divisions the vary clock can run at; the vary rate indexes it.
const std::vector<Division>& divisions();

inline constexpr int maxParameters = 256;
inline constexpr int defaultRateIndex = 13; // "1/1"

// Per-parameter random variation for the parameters of one processor.
//
// While at least one range is set, a clock that runs in time with the song
// draws a new random target offset for every varied parameter at each step of
// the chosen division and glides to it in 30 ms; apply() moves a parameter's
// value by offset x range on its normalised scale.
//
// Threads: attach() runs once on the message thread before audio starts.
// advance() and apply() run on the audio thread, which alone owns the plain
// arrays. ranges, liveOffsets, rateIndex and activeCount are atomics shared with
// the message thread (restore(), countActive(), setRange(), setRateIndex(), the
// knobs, the editor); every thread may read them, only the model's functions
// write them. Nothing here locks or allocates after attach(). Tests reach the
// rest through VaryProbe (testsupport/).
class Model
{
public:
    // A value shared with other threads: loaded by any, stored by the model.
    template <typename T>
    using Shared = Published<T, Model, ::VaryProbe>;

    Model();

    void attach (juce::AudioProcessor& processor);
    int indexOf (const juce::String& parameterId) const;
    void countActive();

    // Clamps the range to 0..0.5 (clampRange) and stores it, recounting the
    // varied parameters when the range crosses zero. Ignored for a parameter
    // that cannot vary (a bool or choice) or an index outside the list.
    // Message thread.
    void setRange (int index, float range) noexcept;

    // Sets the vary rate, an index into divisions(); the clock clamps it to
    // the table where it reads it. Returns whether the rate changed. Message
    // thread.
    bool setRateIndex (int index) noexcept;

    void advance (double processorSampleRate, const tempo::HostTransport& transport, int numSamples);
    float apply (int index, float plainValue, const std::array<float, maxParameters>& offsetValues) const;
    float apply (int index, float plainValue) const { return apply (index, plainValue, offsets); }

    void restore (const juce::ValueTree& state);

    // Restarts the target generator from a fixed state, so that tests can
    // reproduce a run; 0 is replaced as the constructor does.
    void setSeed (uint32_t seed);

    bool isDetached() const noexcept { return detached; }
    int size() const noexcept { return (int) parameters.size(); }

    // Entry index of the list: the parameter it varies, null for one that
    // cannot vary or an index outside the list.
    juce::RangedAudioParameter* parameterAt (int index) const noexcept
    {
        return index >= 0 && index < size() ? parameters[(size_t) index] : nullptr;
    }

    Shared<int> rateIndex { defaultRateIndex };
    std::array<Shared<float>, maxParameters> ranges {};
    std::array<Shared<float>, maxParameters> liveOffsets {};
    Shared<int> activeCount { 0 };

private:
    friend struct ::VaryProbe;

    void drawTargets();
    void publishOffsets();
    uint32_t nextRandom();

    // Written by attach() alone.
    std::vector<juce::RangedAudioParameter*> parameters;
    juce::BigInteger integerMask;

    // Audio-thread state.
    std::array<float, maxParameters> offsets {};
    uint32_t rngState = 0;
    double sampleRate = 48000.0;
    double samplesElapsed = 0.0;
    int64_t lastStep = -1;
    tempo::SongClock songClock; // the host's position between its jumps
    float glide = 1.0f;
    std::array<float, maxParameters> fromOffsets {};
    std::array<float, maxParameters> targetOffsets {};
    double lastSampleRate = 0.0;

    bool detached = true;
};

// A plain range value made safe: NaN and values below 0 give 0, above 0.5 give 0.5.
float clampRange (float range) noexcept;

} // namespace qv::vary
