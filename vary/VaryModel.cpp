/*
 * Keeps a random, tempo-synced offset per parameter of an attached processor. attach maps
 * processor parameters to fixed slots, and setRange and restore set each slot's range. advance,
 * run once per block, starts steps on the song clock, draws new targets, glides the offsets to
 * them over about 30 ms and publishes them to liveOffsets. apply turns a slot's offset into a
 * moved plain value. Ranges, rate and active count are atomics, and advance keeps the clock idle
 * and the offsets at zero while no range is set.
 */
#include "vary/VaryModel.h"

#include "tempo/TempoSteps.h"

#include <cmath>
#include <limits>

namespace qv::vary
{
const std::vector<Division>& divisions()
{
    // Step lengths are in quarter-note beats. A triplet is two thirds of the straight value and a
    // dotted one is one and a half times it. The stored rate indexes this table, so its order is
    // part of saved state.
    static const std::vector<Division> table {
        { "1/64", 0.0625 }, { "1/32 T", 1.0 / 12.0 }, { "1/32", 0.125 },      { "1/16 T", 1.0 / 6.0 },
        { "1/16", 0.25 },   { "1/16 D", 0.375 },      { "1/8 T", 1.0 / 3.0 }, { "1/8", 0.5 },
        { "1/8 D", 0.75 },  { "1/4 T", 2.0 / 3.0 },   { "1/4", 1.0 },         { "1/4 D", 1.5 },
        { "1/2", 2.0 },     { "1/1", 4.0 },           { "2 bar", 8.0 },       { "4 bar", 16.0 },
        { "8 bar", 32.0 },
    };
    return table;
}

float clampRange (float range) noexcept
{
    // The negated test also catches NaN, which compares false, so NaN and negatives become 0; the
    // cap is 0.5.
    if (! (range > 0.0f))
        return 0.0f;
    return range > 0.5f ? 0.5f : range;
}

Model::Model()
{
    const auto ticks = (uint32_t) (juce::Time::getHighResolutionTicks() & 0xffffffff);
    setSeed (ticks ^ 0x27D4EB2Fu);
}

// A zero xorshift state would stay zero forever, so zero is replaced.
void Model::setSeed (uint32_t seed) { rngState = seed != 0 ? seed : 0x9E3779B9u; }

void Model::attach (juce::AudioProcessor& processor)
{
    parameters.clear();
    integerMask.clear();

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto index = (int) parameters.size();

        // Every processor parameter gets a slot, null or not, so slot i is processor parameter i.
        if (ranged != nullptr && index < maxParameters)
        {
            // Bool and choice parameters keep a null slot and are never varied; integerMask marks
            // int parameters for rounding in apply.
            const bool stepped = dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr
                                 || dynamic_cast<juce::AudioParameterChoice*> (ranged) != nullptr;
            parameters.push_back (stepped ? nullptr : ranged);
            integerMask.setBit (index, dynamic_cast<juce::AudioParameterInt*> (ranged) != nullptr);
        }
        else
        {
            parameters.push_back (nullptr);
        }
    }

    for (auto& range : ranges)
        range.exchange (0.0f);
    for (auto& live : liveOffsets)
        live.exchange (0.0f);
    activeCount.exchange (0);

    detached = false;
}

int Model::indexOf (const juce::String& parameterId) const
{
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i] != nullptr && parameters[i]->getParameterID() == parameterId)
            return (int) i;
    return -1;
}

void Model::countActive()
{
    int count = 0;
    const auto limit = juce::jmin (maxParameters, (int) parameters.size());
    for (int i = 0; i < limit; ++i)
        if (ranges[(size_t) i].load() > 0.0f)
            ++count;
    activeCount.exchange (count);
}

void Model::setRange (int index, float range) noexcept
{
    if (index < 0 || index >= maxParameters || parameterAt (index) == nullptr)
        return;

    const auto clamped = clampRange (range);
    const auto old = ranges[(size_t) index].exchange (clamped);

    // The clock runs only while something varies.
    if ((old > 0.0f) != (clamped > 0.0f))
        countActive();
}

bool Model::setRateIndex (int index) noexcept { return rateIndex.exchange (index) != index; }

uint32_t Model::nextRandom()
{
    auto s = rngState;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    rngState = s;
    return s;
}

void Model::drawTargets()
{
    for (size_t i = 0; i < (size_t) maxParameters; ++i)
    {
        // Only active slots consume a draw, so setting one slot's range shifts the draws the
        // others get. The top 24 bits, 0 to 16777215, divided by 2^23 give 0 to just under 2, so a
        // target runs from -1 to just under 1.
        if (ranges[i].load (std::memory_order_relaxed) > 0.0f)
            targetOffsets[i] = (float) (nextRandom() >> 8) * (1.0f / 8388608.0f) - 1.0f;
        else
            targetOffsets[i] = 0.0f;
    }
}

void Model::publishOffsets()
{
    for (size_t i = 0; i < (size_t) maxParameters; ++i)
        liveOffsets[i].store (offsets[i], std::memory_order_relaxed);
}

void Model::advance (double processorSampleRate, const tempo::HostTransport& transport, int numSamples)
{
    // While detached the clock does not run, and the offsets stay frozen unless nothing varies.
    if (detached)
    {
        if (activeCount.load() < 1)
            offsets.fill (0.0f);
        return;
    }

    // NaN never equals itself: a host stuck on a NaN rate must not restart the
    // clock (and draw new targets) on every block.
    const bool sameRate =
        processorSampleRate == lastSampleRate || (std::isnan (processorSampleRate) && std::isnan (lastSampleRate));
    if (! sameRate)
    {
        lastSampleRate = processorSampleRate;
        // A zero, negative, infinite or NaN rate falls back to 48000 Hz, and any change of rate
        // restarts the sample count and step.
        sampleRate = processorSampleRate > 0.0 && std::isfinite (processorSampleRate) ? processorSampleRate : 48000.0;
        samplesElapsed = 0.0;
        lastStep = -1;
        songClock.setSampleRate (sampleRate);
        glide = 1.0f;
    }

    bool newStep = false;

    if (activeCount.load() >= 1)
    {
        const auto rate = juce::jlimit (0, (int) divisions().size() - 1, rateIndex.load());
        // When the transport is stopped, the beat comes from the samples counted: 24000 samples at
        // 48000 Hz and 120 bpm is beat 1.
        const auto bpm = transport.tempo;

        // While the host plays, the song clock gives the block's beat; a loop
        // back into the step it left starts a new step too, so that every pass
        // gets a new target.
        auto beat = samplesElapsed / sampleRate * bpm / 60.0;
        auto move = tempo::SongClock::Move::started;
        if (transport.playing)
        {
            const auto block = songClock.follow (transport.beat, bpm, numSamples);
            beat = block.beat;
            move = block.move;
        }
        else
        {
            songClock.forget();
        }
        samplesElapsed += numSamples;

        // Beat 1.0 at the 1/16 rate (0.25 beats) is step 4.
        const auto step = tempo::floorToStep (beat / divisions()[(size_t) rate].beats);
        if (tempo::entersNewStep (move, true, step, lastStep))
        {
            lastStep = step;
            // The glide starts from the offsets now in use, so a new target does not make the
            // output jump.
            fromOffsets = offsets;
            drawTargets();
            glide = 0.0f;
            newStep = true;
        }

        // The glide spans about 30 ms: 512-sample blocks at 48000 Hz add 512 / 1440 ≈ 0.36 each
        // and reach 1 on the third block.
        if (glide < 1.0f)
            glide = juce::jmin (1.0f, glide + (float) (numSamples / (sampleRate * 0.03)));

        for (size_t i = 0; i < (size_t) maxParameters; ++i)
            offsets[i] = (targetOffsets[i] - fromOffsets[i]) * glide + fromOffsets[i];
    }
    else
    {
        offsets.fill (0.0f);
        fromOffsets.fill (0.0f);
        targetOffsets.fill (0.0f);
        glide = 1.0f;
        // The blocks it does not run count nowhere: when a range is set
        // again the clock takes the host's position afresh.
        songClock.forget();
    }

    if (newStep || activeCount.load() >= 1)
        publishOffsets();
}

float Model::apply (int index, float plainValue, const std::array<float, maxParameters>& offsetValues) const
{
    if (index < 0 || index >= maxParameters || index >= (int) parameters.size())
        return plainValue;

    const auto range = ranges[(size_t) index].load (std::memory_order_relaxed);
    const auto offset = offsetValues[(size_t) index];
    auto* parameter = parameters[(size_t) index];

    if (! (range > 0.0f) || offset == 0.0f || parameter == nullptr)
        return plainValue;

    const auto& normalisable = parameter->getNormalisableRange();
    const auto normalised = normalisable.convertTo0to1 (normalisable.snapToLegalValue (plainValue));
    // Offset times range moves the value within the normalised range: 0.4 with offset -0.5 and
    // range 0.2 gives 0.3. The result is held within 0 to 1.
    const auto moved = juce::jlimit (0.0f, 1.0f, normalised + offset * range);
    auto result = normalisable.snapToLegalValue (normalisable.convertFrom0to1 (moved));

    if (integerMask[index])
        result = std::round (result);

    return result;
}

void Model::restore (const juce::ValueTree& state)
{
    // Without a VARY child every range becomes 0 and the rate takes its default.
    const auto vary = state.isValid() ? state.getChildWithName ("VARY") : juce::ValueTree();

    for (size_t i = 0; i < (size_t) maxParameters; ++i)
    {
        float range = 0.0f;
        if (vary.isValid() && i < parameters.size() && parameters[i] != nullptr)
        {
            // Limited while still a double, so that a huge value never meets
            // the conversion to float; NaN passes through to clampRange, which
            // turns it into 0.
            const auto stored = (double) vary.getProperty (parameters[i]->getParameterID(), 0.0);
            range = clampRange ((float) (stored > 1.0 ? 1.0 : (stored < -1.0 ? -1.0 : stored)));
        }
        ranges[i].exchange (range);
    }

    int rate = defaultRateIndex;
    if (vary.isValid())
    {
        const auto& stored = vary.getProperty ("qv_rate", defaultRateIndex);
        if (stored.isDouble())
        {
            // A double outside int's range would make the conversion undefined.
            const auto value = (double) stored;
            // A double is clamped to -1 to 100 and truncated, then clamped into the table below
            // like any other value.
            rate = std::isfinite (value) ? (int) juce::jlimit (-1.0, 100.0, value) : defaultRateIndex;
        }
        else
        {
            rate = (int) stored;
        }
        rate = juce::jlimit (0, (int) divisions().size() - 1, rate);
    }
    rateIndex.exchange (rate);

    countActive();
}
} // namespace qv::vary
