#include "core/SliceEngine.h"

#include "core/EffectRoll.h"
#include "core/SliceFeedback.h"
#include "core/SliceScheduler.h"
#include "core/SliceVoiceRenderer.h"
#include "tempo/TempoSteps.h"

#include <cmath>

juce::Reverb::Parameters SliceEngine::reverbParameters() noexcept
{
    juce::Reverb::Parameters parameters;
    parameters.roomSize = 0.82f;
    parameters.damping = 0.45f;
    parameters.wetLevel = 0.33f;
    parameters.dryLevel = 0.0f;
    parameters.width = 1.0f;
    parameters.freezeMode = 0.0f;
    return parameters;
}

int SliceEngine::ringLengthFor (double rate) noexcept
{
    // 72 seconds plus 1 to 256 samples, always a whole number of peak blocks.
    const auto seventyTwoSeconds = (int64_t) (72.0 * rate);
    return (int) ((seventyTwoSeconds / CaptureStore::peakBlock + 1) * CaptureStore::peakBlock);
}

void SliceEngine::publish (std::shared_ptr<const CaptureStore> newStore)
{
    // The old store is released after the lock, so that a reader never waits
    // while its memory goes back.
    {
        const std::lock_guard<std::mutex> lock (publishLock);
        std::swap (publishedStore, newStore);
    }
}

bool SliceEngine::prepare (double newSampleRate, int maximumBlockSize)
{
    prepared = false;

    if (! std::isfinite (newSampleRate) || newSampleRate < minimumSampleRate || newSampleRate > maximumSampleRate)
        return false;

    sampleRate = newSampleRate;
    const auto newRingLength = ringLengthFor (newSampleRate);

    if (store == nullptr || store->getRingLength() != newRingLength)
    {
        // Drop our own reference first, so that the old ring's memory can go
        // back before the new one is taken, unless a reader still holds it.
        history[0] = history[1] = nullptr;
        peaks = nullptr;
        publish (nullptr);
        store.reset();

        store = CaptureStore::create (newRingLength, newSampleRate);
        if (store == nullptr)
        {
            ringLength = peakCount = 0;
            return false;
        }
    }
    else
    {
        store->setSampleRate (newSampleRate);
        store->clear();
    }

    ringLength = store->getRingLength();
    peakCount = store->getPeakCount();
    history[0] = store->channel (0);
    history[1] = store->channel (1);
    peaks = store->peaks();
    publish (store);

    maxBlockSize = juce::jlimit (32, largestSubBlock, maximumBlockSize);
    input.setSize (2, maxBlockSize);
    wet.setSize (2, maxBlockSize);
    reverbSend.setSize (2, maxBlockSize);
    input.clear();
    wet.clear();
    reverbSend.clear();

    reverb.setParameters (reverbParameters());
    reverb.setSampleRate (newSampleRate);

    mixSmoother.reset (newSampleRate, 0.02);
    feedbackSmoother.reset (newSampleRate, 0.02);
    mixSmoother.setCurrentAndTargetValue (mixSmoother.getTargetValue());
    feedbackSmoother.setCurrentAndTargetValue (feedbackSmoother.getTargetValue());

    writePos = 0;
    currentStep = noStep;
    songClock.setSampleRate (newSampleRate);
    runningPeak = 0.0f;
    hasCapture = false;
    beatPosition = 0.0;
    for (auto& voice : voices)
        voice.active = false;
    lastPlainValid = false;
    reverb.reset();
    reverbHoldsSound = false;

    uiCurrentSlice.exchange (-1);
    uiFxFlags.exchange (0);

    prepared = true;
    return true;
}

namespace
{
double positiveOr (double value, double fallback) noexcept
{
    return std::isfinite (value) && value > 0.0 ? value : fallback;
}

float unitOrZero (float value) noexcept { return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f; }

// The block's settings made safe to compute with. Values a processor reads
// from its parameters pass unchanged.
SliceSettings sanitised (const SliceSettings& raw) noexcept
{
    auto safe = raw;
    safe.freqBeats = positiveOr (raw.freqBeats, 0.25);
    safe.lengthBeats = positiveOr (raw.lengthBeats, safe.freqBeats);
    safe.mix = unitOrZero (raw.mix);
    safe.feedback = std::isfinite (raw.feedback) ? juce::jlimit (0.0f, 0.95f, raw.feedback) : 0.0f;
    for (auto& amount : safe.amount)
        amount = unitOrZero (amount);
    return safe;
}

// Non-finite input is recorded, played and mixed as silence.
void copyInput (const float* source, float* destination, int count) noexcept
{
    for (int j = 0; j < count; ++j)
    {
        const auto x = source[j];
        destination[j] = std::isfinite (x) ? x : 0.0f;
    }
}

// count ring samples: the dry input plus the wet signal, scaled by the
// feedback and soft-clipped, within the ring's bound.
template <typename NextFeedback>
void ringSamples (NextFeedback&& nextFeedback, const float* dryLeft, const float* dryRight, const float* wetLeft,
                  const float* wetRight, float* left, float* right, int count) noexcept
{
    for (int k = 0; k < count; ++k)
    {
        const auto feedback = nextFeedback();
        left[k] = slicer::clampToRing (dryLeft[k] + slicer::softKnee (feedback * wetLeft[k]));
        right[k] = slicer::clampToRing (dryRight[k] + slicer::softKnee (feedback * wetRight[k]));
    }
}

// The same for a steady feedback, four samples at a time, as long as no
// fed-back value reaches the soft knee, where the clip is the value itself.
// False when one does: the caller then computes them with the knee.
bool ringSamplesBelowKnee (float feedback, const float* __restrict dryLeft, const float* __restrict dryRight,
                           const float* __restrict wetLeft, const float* __restrict wetRight, float* __restrict left,
                           float* __restrict right, int count) noexcept
{
    int reachesKnee = 0;
    for (int k = 0; k < count; ++k)
    {
        const auto y = feedback * wetLeft[k];
        const auto z = feedback * wetRight[k];
        reachesKnee |= (slicer::belowKnee (y) ? 0 : 1) | (slicer::belowKnee (z) ? 0 : 1);
        left[k] = slicer::clampToRing (dryLeft[k] + y);
        right[k] = slicer::clampToRing (dryRight[k] + z);
    }
    return reachesKnee == 0;
}

// What the output mix reads: the voices, the reverb's output and the dry input.
struct OutputSources
{
    const float* wetLeft;
    const float* wetRight;
    const float* sendLeft;
    const float* sendRight;
    const float* dryLeft;
    const float* dryRight;
};

// Mixes count samples into the output, one channel (the mean of both sides)
// when right is null. The host's channels are never the engine's buffers;
// the restrict qualifiers tell the compiler so.
template <typename NextMix>
void mixOutput (float* __restrict left, float* __restrict right, const OutputSources& sources, int count,
                NextMix&& nextMix) noexcept
{
    const float* __restrict wetLeft = sources.wetLeft;
    const float* __restrict wetRight = sources.wetRight;
    const float* __restrict sendLeft = sources.sendLeft;
    const float* __restrict sendRight = sources.sendRight;
    const float* __restrict dryLeft = sources.dryLeft;
    const float* __restrict dryRight = sources.dryRight;

    if (right == nullptr)
    {
        for (int j = 0; j < count; ++j)
        {
            const auto mix = nextMix();
            const auto l = mix * (wetLeft[j] + sendLeft[j]) + (1.0f - mix) * dryLeft[j];
            const auto r = mix * (wetRight[j] + sendRight[j]) + (1.0f - mix) * dryRight[j];
            left[j] = 0.5f * l + 0.5f * r; // halves first: the sum of two loud sides could overflow
        }
        return;
    }

    for (int j = 0; j < count; ++j)
    {
        const auto mix = nextMix();
        left[j] = mix * (wetLeft[j] + sendLeft[j]) + (1.0f - mix) * dryLeft[j];
        right[j] = mix * (wetRight[j] + sendRight[j]) + (1.0f - mix) * dryRight[j];
    }
}

// Whether any sample is other than zero (a NaN counts as sound).
bool holdsSound (const float* samples, int count) noexcept
{
    for (int j = 0; j < count; ++j)
        if (samples[j] != 0.0f)
            return true;
    return false;
}
} // namespace

void SliceEngine::startSlice (const SliceSettings& settings, int64_t step, bool newWindow) noexcept
{
    const auto newSliceCount = juce::jlimit (1, maxSliceCount, settings.sliceCount);
    const auto newSliceLength =
        slicer::sliceLengthFor (bpm, sampleRate, settings.lengthBeats, settings.freqBeats, newSliceCount, ringLength);
    const auto sliceInOrder = (int) slicer::wrapIndex (step, newSliceCount);
    const auto ringSize = (int64_t) ringLength;

    const bool keepWindow = ! newWindow && sliceInOrder != 0 && hasCapture && newSliceCount == sliceCount
                            && std::abs (newSliceLength - sliceLength) <= 1;
    if (! keepWindow)
    {
        // The window ends at the sample about to be written: the last
        // newSliceCount x newSliceLength samples recorded.
        captureStart =
            (int) slicer::wrapIndex ((int64_t) writePos - (int64_t) newSliceCount * newSliceLength, ringSize);
        sliceCount = newSliceCount;
        sliceLength = newSliceLength;
        hasCapture = true;
        uiCaptureStart.exchange (captureStart);
        uiSliceLength.exchange (sliceLength);
        uiSliceCount.exchange (sliceCount);
    }

    const auto draw = sliceRandom.nextFloat();
    const auto slice = settings.random > draw ? sliceRandom.nextInt (newSliceCount) : sliceInOrder;

    auto& voice = voices[slicer::chooseVoice (voices)];
    const auto fadeLength = slicer::fadeLengthFor (settings.smoothMs, sampleRate, newSliceLength);

    voice = SliceVoice {};
    voice.active = true;
    voice.start = (double) ((int64_t) slice * sliceLength + captureStart);
    voice.length = sliceLength;
    voice.gainStep = 1.0f / (float) fadeLength;

    const auto flags = slicer::rollEffects (voice, settings.chance, settings.amount, sampleRate, sliceRandom);
    voice.segmentFade = juce::jmin ((voice.length / voice.repeats) / 4.0, (double) fadeLength);

    // A plain slice that starts where the previous plain one ended continues
    // it; every other slice moves to the quietest point nearby.
    const bool plain = voice.repeats == 1 && ! voice.reverse && voice.rate == 1.0 && voice.flutterDepth == 0.0f;
    bool continues = false;
    if (plain && lastPlainValid)
    {
        const auto newStart = slicer::wrapIndex ((int64_t) voice.start, ringSize);
        const auto previousEnd = slicer::wrapIndex ((int64_t) (lastPlainStart + lastPlainLength), ringSize);
        const auto distance = std::abs (newStart - previousEnd);
        // Measured around the ring, so that neighbours across the wrap count.
        continues = juce::jmin (distance, ringSize - distance) <= 1;
    }

    lastPlainStart = voice.start;
    lastPlainLength = voice.length;
    lastPlainValid = plain;

    if (! continues)
    {
        const auto first = voice.reverse ? voice.start + voice.length / voice.repeats - 1.0 : voice.start;
        const auto halfWidth = (int) (0.0015 * sampleRate);
        voice.start += slicer::alignmentOffset (history[0], history[1], ringLength, first, halfWidth);
    }

    uiCurrentSlice.exchange (slice);
    uiFxFlags.exchange (flags);
    currentStep = step;
}

// Writes samples first to end - 1 of the sub-block into the ring and keeps
// the peak history: the wet signal, scaled by the feedback and soft-clipped,
// joins the dry input.
void SliceEngine::writeRing (int first, int end) noexcept
{
    const auto* const dryLeft = input.getReadPointer (0);
    const auto* const dryRight = input.getReadPointer (1);
    const auto* const wetLeft = wet.getReadPointer (0);
    const auto* const wetRight = wet.getReadPointer (1);
    auto position = writePos;
    auto peak = runningPeak;

    // A steady feedback is the smoother's target, sample after sample.
    const bool steady = ! feedbackSmoother.isSmoothing();
    const auto steadyFeedback = feedbackSmoother.getTargetValue();

    // In pieces that end at a peak block's end at the latest; the ring's
    // length is a whole number of peak blocks, so no piece wraps.
    for (int i = first; i < end;)
    {
        const auto toBlockEnd = CaptureStore::peakBlock - position % CaptureStore::peakBlock;
        const auto count = juce::jmin (end - i, toBlockEnd);
        float left[CaptureStore::peakBlock], right[CaptureStore::peakBlock];

        if (! steady)
            ringSamples ([this] { return feedbackSmoother.getNextValue(); }, dryLeft + i, dryRight + i, wetLeft + i,
                         wetRight + i, left, right, count);
        else if (! ringSamplesBelowKnee (steadyFeedback, dryLeft + i, dryRight + i, wetLeft + i, wetRight + i, left,
                                         right, count))
            ringSamples ([steadyFeedback] { return steadyFeedback; }, dryLeft + i, dryRight + i, wetLeft + i,
                         wetRight + i, left, right, count);

        auto* const ringLeft = history[0] + position;
        auto* const ringRight = history[1] + position;
        for (int k = 0; k < count; ++k)
        {
            ringLeft[k].store (left[k], std::memory_order_relaxed);
            ringRight[k].store (right[k], std::memory_order_relaxed);
            peak = juce::jmax (peak, std::abs (left[k]), std::abs (right[k]));
        }

        i += count;
        position += count;
        if (count == toBlockEnd)
        {
            peaks[(position - 1) / CaptureStore::peakBlock].store (peak, std::memory_order_relaxed);
            peak = 0.0f;
            if (position == ringLength)
                position = 0;
        }
    }

    writePos = position;
    runningPeak = peak;
}

// Runs the reverb on the sends, mixes the sub-block's count samples into the
// output from offset on, and publishes the status of the slice that plays.
void SliceEngine::finishSubBlock (float* outLeft, float* outRight, int offset, int count) noexcept
{
    auto* sendLeft = reverbSend.getWritePointer (0);
    auto* sendRight = reverbSend.getWritePointer (1);

    // A reverb fed nothing since it was cleared holds only zeros and gives
    // only zeros, wherever its delay lines stand: it need not run until a
    // send reaches it. Once fed it runs on every sample, as its tail never
    // quite dies away.
    if (! reverbHoldsSound)
        reverbHoldsSound = holdsSound (sendLeft, count) || holdsSound (sendRight, count);
    if (reverbHoldsSound)
        reverb.processStereo (sendLeft, sendRight, count);

    const OutputSources sources { wet.getReadPointer (0),   wet.getReadPointer (1),  sendLeft, sendRight,
                                  input.getReadPointer (0), input.getReadPointer (1) };
    auto* const left = outLeft + offset;
    auto* const right = outRight != nullptr ? outRight + offset : nullptr;

    // A steady mix is the smoother's target, sample after sample; without
    // the smoother's step in it, the loop runs four samples at a time.
    if (mixSmoother.isSmoothing())
        mixOutput (left, right, sources, count, [this] { return mixSmoother.getNextValue(); });
    else
        mixOutput (left, right, sources, count, [steady = mixSmoother.getTargetValue()] { return steady; });

    bool sounding = false;
    for (const auto& voice : voices)
    {
        if (voice.active && ! voice.releasing)
        {
            uiProgress.exchange ((float) juce::jlimit (0.0, 1.0, voice.position / voice.length));
            sounding = true;
        }
    }

    if (! sounding)
    {
        uiCurrentSlice.exchange (-1);
        uiFxFlags.exchange (0);
    }
}

void SliceEngine::process (const SliceSettings& rawSettings, const tempo::HostTransport& transport,
                           float* const* channels, int numChannels, int numSamples) noexcept
{
    if (! prepared || channels == nullptr || numChannels <= 0 || numSamples <= 0)
        return;

    juce::ScopedNoDenormals noDenormals;

    const auto settings = sanitised (rawSettings);

    // The transport comes read once: finite, with its default tempo.
    const auto hostTempo = transport.tempo;
    const auto hostBeat = transport.beat;
    const bool hostPlaying = transport.playing;

    bpm = transport.heldTempo();
    const auto beatsPerSample = bpm / (60.0 * sampleRate);

    // While the host plays, the block starts where the song clock puts it:
    // the host's position after a jump or a change of tempo, the clock's own
    // between them, so that a host that rounds its position moves no step.
    auto blockBeat = hostBeat;
    auto move = tempo::SongClock::Move::started;
    if (hostPlaying)
    {
        const auto block = songClock.follow (hostBeat, hostTempo, numSamples);
        blockBeat = block.beat;
        move = block.move;
    }
    else
    {
        songClock.forget();
    }

    float* const outLeft = channels[0];
    float* const outRight = numChannels > 1 ? channels[1] : nullptr;
    const float* const inLeft = channels[0];
    const float* const inRight = channels[numChannels > 1 ? 1 : 0];

    auto* dryLeft = input.getWritePointer (0);
    auto* dryRight = input.getWritePointer (1);
    const slicer::VoiceTargets targets { wet.getWritePointer (0), wet.getWritePointer (1),
                                         reverbSend.getWritePointer (0), reverbSend.getWritePointer (1) };
    const auto ring = slicer::ringViewOver (history[0], history[1], ringLength, sampleRate);

    for (int offset = 0; offset < numSamples;)
    {
        const auto count = juce::jmin (numSamples - offset, maxBlockSize);

        // The host's own tempo places the sub-block within the host block; the
        // held tempo runs the clock within the sub-block.
        auto startBeat = blockBeat + hostTempo * offset / (60.0 * sampleRate);
        if (! hostPlaying)
            startBeat = beatPosition;
        beatPosition = startBeat + count * beatsPerSample;
        if (! std::isfinite (beatPosition))
            beatPosition = 0.0;

        mixSmoother.setTargetValue (settings.mix);
        feedbackSmoother.setTargetValue (settings.feedback);

        copyInput (inLeft + offset, dryLeft, count);
        copyInput (inRight + offset, dryRight, count);
        juce::FloatVectorOperations::clear (targets.wetLeft, count);
        juce::FloatVectorOperations::clear (targets.wetRight, count);
        juce::FloatVectorOperations::clear (targets.sendLeft, count);
        juce::FloatVectorOperations::clear (targets.sendRight, count);

        const auto stepAt = [&] (int i)
        { return tempo::stepContaining (startBeat + i * beatsPerSample, settings.freqBeats); };

        // A jump back (a loop) starts a slice at the block's first sample,
        // from a window captured there, even within the step it left: a loop
        // inside one step would otherwise play its first pass and fall silent.
        const bool jumpedBack = offset == 0 && move == tempo::SongClock::Move::jumpedBack;

        // Steps never decrease within a sub-block, so when both ends are on
        // the current step no sample inside starts a slice.
        const bool stepMayChange = jumpedBack || stepAt (0) != currentStep || stepAt (count - 1) != currentStep;

        // The sub-block runs in stretches from one slice start to the next.
        // Within a stretch the voices play one after the other, each over
        // the whole stretch, and the ring is written after them: the same
        // sums in the same order as sample by sample, as long as no voice
        // reads a ring sample that the stretch writes. A voice that may do
        // so (it plays just behind the write position) has the stretch
        // rendered sample by sample instead.
        for (int i = 0; i < count;)
        {
            if (stepMayChange)
                if (const auto step = stepAt (i); tempo::entersNewStep (move, offset == 0 && i == 0, step, currentStep))
                    startSlice (settings, step, jumpedBack && i == 0);

            // The stretch ends where the next slice starts. As above, when
            // the sub-block's last sample is on the current step, none
            // before it starts one.
            auto end = count;
            if (stepMayChange && stepAt (count - 1) != currentStep)
                for (end = i + 1; end < count; ++end)
                    if (tempo::entersNewStep (move, false, stepAt (end), currentStep))
                        break;

            bool readsWhatIsWritten = false;
            for (const auto& voice : voices)
                readsWhatIsWritten =
                    readsWhatIsWritten || slicer::mayReadWhatIsWritten (voice, ring, writePos, end - i);

            if (readsWhatIsWritten)
            {
                for (int j = i; j < end; ++j)
                {
                    slicer::renderVoices (voices, ring, targets, j);
                    writeRing (j, j + 1);
                }
            }
            else
            {
                for (auto& voice : voices)
                    slicer::renderVoiceSpan (voice, ring, targets, i, end);
                writeRing (i, end);
            }

            i = end;
        }

        finishSubBlock (outLeft, outRight, offset, count);
        offset += count;
    }
}
