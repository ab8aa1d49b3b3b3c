#pragma once

#include "core/SliceEngine.h"

#include <type_traits>

// A SliceEngine, const or not.
template <typename E>
concept AnyEngine = std::is_same_v<std::remove_const_t<E>, SliceEngine>;

// The tests' and the bench's way into a SliceEngine: the audio-thread state,
// which only the engine's own functions write otherwise, and the published
// status, which only the audio thread stores otherwise. A test reads the state
// to check a step of process(), plants it to start from a chosen moment, and
// publishes a status to show a reader (the slice strip, the slice copy) a
// capture window without running the engine.
struct EngineProbe
{
    // Stores a value of the published status (SliceEngine::ui*).
    template <typename T>
    static void set (SliceEngine::Status<T>& value, std::type_identity_t<T> newValue) noexcept
    {
        value.exchange (newValue);
    }

    // Shows a capture window: what the engine publishes at each capture.
    static void publishWindow (SliceEngine& e, int captureStart, int sliceLength, int sliceCount) noexcept
    {
        set (e.uiCaptureStart, captureStart);
        set (e.uiSliceLength, sliceLength);
        set (e.uiSliceCount, sliceCount);
    }

    // Each field by reference, const for a const engine.
    template <AnyEngine E>
    static auto& sampleRate (E& e) noexcept
    {
        return e.sampleRate;
    }
    template <AnyEngine E>
    static auto& bpm (E& e) noexcept
    {
        return e.bpm;
    }
    template <AnyEngine E>
    static auto& maxBlockSize (E& e) noexcept
    {
        return e.maxBlockSize;
    }

    // The ring's two channels and its peaks, in the current capture store.
    static std::atomic<float>* history (SliceEngine& e, int channel) noexcept { return e.history[channel]; }
    static const std::atomic<float>* history (const SliceEngine& e, int channel) noexcept { return e.history[channel]; }
    static std::atomic<float>* peaks (SliceEngine& e) noexcept { return e.peaks; }
    static const std::atomic<float>* peaks (const SliceEngine& e) noexcept { return e.peaks; }
    template <AnyEngine E>
    static auto& ringLength (E& e) noexcept
    {
        return e.ringLength;
    }
    template <AnyEngine E>
    static auto& peakCount (E& e) noexcept
    {
        return e.peakCount;
    }
    template <AnyEngine E>
    static auto& writePos (E& e) noexcept
    {
        return e.writePos;
    }
    template <AnyEngine E>
    static auto& runningPeak (E& e) noexcept
    {
        return e.runningPeak;
    }

    // The work buffers of a sub-block.
    template <AnyEngine E>
    static auto& input (E& e) noexcept
    {
        return e.input;
    }
    template <AnyEngine E>
    static auto& wet (E& e) noexcept
    {
        return e.wet;
    }
    template <AnyEngine E>
    static auto& reverbSend (E& e) noexcept
    {
        return e.reverbSend;
    }

    template <AnyEngine E>
    static auto& currentStep (E& e) noexcept
    {
        return e.currentStep;
    }
    template <AnyEngine E>
    static auto& beatPosition (E& e) noexcept
    {
        return e.beatPosition;
    }
    template <AnyEngine E>
    static auto& hasCapture (E& e) noexcept
    {
        return e.hasCapture;
    }
    template <AnyEngine E>
    static auto& captureStart (E& e) noexcept
    {
        return e.captureStart;
    }
    template <AnyEngine E>
    static auto& sliceLength (E& e) noexcept
    {
        return e.sliceLength;
    }
    template <AnyEngine E>
    static auto& sliceCount (E& e) noexcept
    {
        return e.sliceCount;
    }
    template <AnyEngine E>
    static auto& voices (E& e) noexcept
    {
        return e.voices;
    }
    template <AnyEngine E>
    static auto& lastPlainStart (E& e) noexcept
    {
        return e.lastPlainStart;
    }
    template <AnyEngine E>
    static auto& lastPlainLength (E& e) noexcept
    {
        return e.lastPlainLength;
    }
    template <AnyEngine E>
    static auto& lastPlainValid (E& e) noexcept
    {
        return e.lastPlainValid;
    }

    template <AnyEngine E>
    static auto& reverb (E& e) noexcept
    {
        return e.reverb;
    }
    template <AnyEngine E>
    static auto& sliceRandom (E& e) noexcept
    {
        return e.sliceRandom;
    }
    template <AnyEngine E>
    static auto& mixSmoother (E& e) noexcept
    {
        return e.mixSmoother;
    }
    template <AnyEngine E>
    static auto& feedbackSmoother (E& e) noexcept
    {
        return e.feedbackSmoother;
    }
};
