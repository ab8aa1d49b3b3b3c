#pragma once

#include "common/published/Published.h"
#include "core/CaptureStore.h"
#include "core/SliceVoice.h"
#include "core/Tables.h"
#include "tempo/HostTransport.h"
#include "tempo/SongClock.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

// The values the slicer reads once per block, already passed through the vary
// model by the processor.
struct SliceSettings
{
    double freqBeats = 0.25;
    double lengthBeats = 0.25;
    int sliceCount = 8;
    float random = 0.5f;
    float mix = 1.0f;
    float feedback = 0.0f;
    float smoothMs = 5.0f;
    std::array<float, numFx> chance {};
    std::array<float, numFx> amount {};
};

struct EngineProbe;

// The whole signal state of the slicer. The processor owns one, prepares it on
// the host's preparation thread and runs it on the audio thread; it knows
// nothing of the host. The message thread only reads the published status
// (the ui* values) and the capture store. Only the engine's own functions
// write its state; tests reach it through EngineProbe (testsupport/).
struct SliceEngine
{
    // A value of the status: loaded by any thread, stored by the engine alone.
    template <typename T>
    using Status = Published<T, SliceEngine, EngineProbe>;

    static constexpr int numVoices = sliceVoiceCount;
    static constexpr int64_t noStep = std::numeric_limits<int64_t>::min();

    // Sizes every buffer and returns the engine to silence. Returns false, and
    // leaves the engine unprepared (passing audio through), for a sample rate
    // it cannot run at or when the memory cannot be had.
    bool prepare (double newSampleRate, int maximumBlockSize);

    bool isPrepared() const noexcept { return prepared; }

    // Processes one block in place: one channel (mono) or two (left, right).
    void process (const SliceSettings& settings, const tempo::HostTransport& transport, float* const* channels,
                  int numChannels, int numSamples) noexcept;

    // The store that readers on other threads copy from; holding the returned
    // pointer keeps it alive across a re-preparation. Never called on the
    // audio thread: it takes the lock that prepare() publishes under.
    std::shared_ptr<const CaptureStore> getCaptureStore() const
    {
        const std::lock_guard<std::mutex> lock (publishLock);
        return publishedStore;
    }

    // Copies slice index of the published capture window out of the ring
    // into destination: two channels (left, right) of the slice's length.
    // False, with destination untouched, when the window holds no such slice.
    // For the message thread while the audio thread records: it never blocks
    // the audio thread, and may mix samples of before and after a concurrent
    // capture. Never called on the audio thread.
    bool copySlice (int index, juce::AudioBuffer<float>& destination) const;

    // The same, also giving the sample rate the copied samples were recorded at.
    bool copySlice (int index, juce::AudioBuffer<float>& destination, double& recordedRate) const;

    // Lowest and highest sample rates the engine accepts. juce::Reverb sizes
    // its delay lines as int (rate) x tuning / 44100: below 196 Hz its
    // shortest all-pass would hold no sample (and divide by zero), and above
    // about 1.3 MHz the product overflows an int.
    static constexpr double minimumSampleRate = 196.0;
    static constexpr double maximumSampleRate = 1.0e6;

    // Sub-blocks never exceed this length, whatever block size the host
    // announces: the work buffers stay a sane size, and longer host blocks
    // are simply processed in more sub-blocks.
    static constexpr int largestSubBlock = 65536;

    static int ringLengthFor (double sampleRate) noexcept;

    // The settings of the reverb the slices send to.
    static juce::Reverb::Parameters reverbParameters() noexcept;

    // The status the message thread reads, published by the audio thread.
    Status<int> uiCaptureStart { 0 };
    Status<int> uiSliceLength { 0 };
    Status<int> uiSliceCount { 8 };
    Status<int> uiCurrentSlice { -1 };
    Status<int> uiFxFlags { 0 };
    Status<float> uiProgress { 0.0f };

private:
    friend struct EngineProbe;

    // ---- Audio-thread state ----
    // Owned by prepare() and process(): no other thread touches it while the
    // engine runs (readers have the status above and the capture store).
    double sampleRate = 44100.0;
    double bpm = tempo::defaultTempo;
    int maxBlockSize = 512;

    // The ring and its peaks, as cached plain pointers into the current store.
    std::atomic<float>* history[2] { nullptr, nullptr };
    juce::AudioBuffer<float> input, wet, reverbSend;
    int ringLength = 0;
    int writePos = 0;
    std::atomic<float>* peaks = nullptr;
    int peakCount = 0;
    float runningPeak = 0.0f;

    int64_t currentStep = 0;
    double beatPosition = 0.0;
    tempo::SongClock songClock; // the host's position between its jumps
    bool hasCapture = false;
    int captureStart = 0;
    int sliceLength = 0;
    int sliceCount = 0;
    SliceVoice voices[numVoices];
    double lastPlainStart = 0.0;
    double lastPlainLength = 0.0;
    bool lastPlainValid = false;
    juce::Reverb reverb;
    bool reverbHoldsSound = false; // fed anything since it was last cleared
    juce::Random sliceRandom;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixSmoother;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> feedbackSmoother;
    // ---- end of audio-thread state ----

    // The steps of process(), on the audio thread.
    // newWindow captures whatever the cycle position (after a jump back).
    void startSlice (const SliceSettings& settings, int64_t step, bool newWindow) noexcept;
    void writeRing (int first, int end) noexcept;
    void finishSubBlock (float* outLeft, float* outRight, int offset, int count) noexcept;

    std::shared_ptr<CaptureStore> store;
    // Guarded by a plain lock rather than std::atomic<std::shared_ptr>: only
    // prepare() and the readers take it, never the audio thread, and GCC 12's
    // atomic shared pointer releases its internal lock too weakly to order a
    // reader's load before the next store.
    void publish (std::shared_ptr<const CaptureStore> newStore);
    mutable std::mutex publishLock;
    std::shared_ptr<const CaptureStore> publishedStore;
    bool prepared = false;
};
