/*
 * Support code for the conformance tests. findBadSample scans output, ScriptedPlayHead reports a
 * transport that each test shapes through its flags, SignalSource makes input in random segments,
 * and Rig ties these to a hosted instance. Rig::process runs the beforeBlock hook, fills the
 * buffer, keeps a copy, calls processBlock, counts changed blocks, checks the samples and advances
 * the play head; play repeats process over a cycled list of block sizes. Rig attaches its play
 * head on construction and detaches it on destruction, so it must be destroyed before its
 * instance. newInstance draws from one static loader, and stateWithVary edits a saved state's XML.
 */
#include "tests/host/ConformanceRig.h"

#include <cmath>
#include <cstring>

namespace conformance
{
// Checks only the first numSamples of each channel and returns an empty string when every sample
// passes; a sample is tested in the order non-finite, subnormal, then the outputLimit bound.
juce::String findBadSample (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const auto* samples = buffer.getReadPointer (ch);
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = samples[i];
            const char* problem = nullptr;
            if (! std::isfinite (x))
                problem = "not finite";
            else if (std::fpclassify (x) == FP_SUBNORMAL)
                problem = "subnormal";
            else if (std::abs (x) >= outputLimit)
                problem = "out of bounds";

            if (problem != nullptr)
                return juce::String (problem) + ": channel " + juce::String (ch) + ", sample " + juce::String (i)
                       + " of " + juce::String (numSamples) + " is " + juce::String (x, 9);
        }
    }
    return {};
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ScriptedPlayHead::getPosition() const
{
    // With reportsPosition off, the empty optional stands for a host that reports no position at
    // all.
    if (! reportsPosition)
        return {};

    PositionInfo info;
    if (reportsTempo)
        info.setBpm (bpm);
    if (reportsPpq)
    {
        info.setPpqPosition (ppq);
        // Bar start assumes 4/4; for example, ppq 9.5 gives 8.0. A non-finite ppq is passed
        // through unchanged rather than floored.
        info.setPpqPositionOfLastBarStart (std::isfinite (ppq) ? 4.0 * std::floor (ppq / 4.0) : ppq);
    }
    // Time in samples, the 4/4 signature and the playing flag are reported whatever the reports
    // flags say.
    info.setTimeInSamples (timeInSamples);
    info.setTimeSignature (TimeSignature { 4, 4 });
    info.setIsPlaying (playing);
    info.setIsLooping (looping);
    if (looping)
        info.setLoopPoints (LoopPoints { loopStart, loopEnd });
    return info;
}

void SignalSource::startSegment()
{
    // noiseOnly forces noise; otherwise one of the five kinds is chosen, each equally likely.
    kind = mix == Mix::noiseOnly ? Kind::noise : (Kind) random.nextInt (5);
    // Silence lasts from 64 up to 96063 samples; the other kinds last from 64 up to 12063.
    remaining = 64 + random.nextInt (kind == Kind::silence ? 96000 : 12000);
    // The tone is 20 to 8020 Hz, stepped against 44100 Hz whatever rate the rig runs at; phase
    // carries over from segment to segment.
    increment = juce::MathConstants<double>::twoPi * (20.0 + 8000.0 * random.nextDouble()) / 44100.0;
}

float SignalSource::next()
{
    // Post-decrement: a new segment starts on the call after remaining has reached zero.
    if (remaining-- <= 0)
        startSegment();

    switch (kind)
    {
        case Kind::noise:
            return random.nextFloat() * 2.0f - 1.0f;
        case Kind::sine:
            phase += increment;
            return (float) std::sin (phase);
        case Kind::square:
            phase += increment;
            return std::sin (phase) >= 0.0 ? 1.0f : -1.0f;
        case Kind::impulses:
            // Each sample has a 1 in 500 chance of a full-scale click of random sign.
            return random.nextInt (500) == 0 ? (random.nextBool() ? 1.0f : -1.0f) : 0.0f;
        case Kind::silence:
            break;
    }
    return 0.0f;
}

void SignalSource::fill (juce::AudioBuffer<float>& buffer, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = next();
        // A little decorrelation between the sides, still within +-1.
        const auto side = 0.25f * (random.nextFloat() * 2.0f - 1.0f);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.setSample (ch, i, ch == 0 ? x : juce::jlimit (-1.0f, 1.0f, 0.75f * x + side));
    }
}

Rig::Rig (juce::AudioPluginInstance& instanceToDrive, juce::int64 seed, SignalSource::Mix mix) :
    instance (instanceToDrive), source (seed, mix)
{
    // The play head is attached for the Rig's whole lifetime.
    instance.setPlayHead (&playHead);
}

Rig::~Rig() { instance.setPlayHead (nullptr); }

// Lets a test run the instance with no play head at all and attach it again later.
void Rig::usePlayHead (bool shouldUse) { instance.setPlayHead (shouldUse ? &playHead : nullptr); }

void Rig::prepare (double rate, int maximumBlockSize)
{
    // Stored for the transport advance and for failure messages.
    sampleRate = rate;
    instance.prepareToPlay (rate, maximumBlockSize);
}

::testing::AssertionResult Rig::process (int numSamples)
{
    if (beforeBlock)
        beforeBlock (blocksProcessed);

    // At least one channel, so a block still has a buffer when both buses are off; otherwise the
    // wider of the two sides.
    const auto channels = juce::jmax (1, instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    // Resizes without keeping old content and avoids reallocating when the size shrinks; the fill
    // below overwrites every sample used.
    buffer.setSize (channels, numSamples, false, false, true);
    source.fill (buffer, numSamples);
    // A copy of the input, to tell afterwards whether processBlock changed anything.
    input.makeCopyOf (buffer, true);

    instance.processBlock (buffer, midi);
    // Cleared so MIDI the plug-in adds does not carry into the next block.
    midi.clear();

    // A block counts as altered once if any channel differs byte for byte from its input.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        if (std::memcmp (buffer.getReadPointer (ch), input.getReadPointer (ch), sizeof (float) * (size_t) numSamples)
            != 0)
        {
            ++blocksAltered;
            break;
        }

    const auto bad = findBadSample (buffer, numSamples);
    // The index before incrementing is the one the failure message names.
    const auto block = blocksProcessed++;
    addToLoopPass (numSamples);

    // Advances only while playing with finite tempo and ppq, so a scripted NaN or infinite value
    // stays as set; for example, 512 samples at 120 bpm and 44100 Hz add about 0.0232 ppq.
    if (playHead.playing && std::isfinite (playHead.bpm) && std::isfinite (playHead.ppq))
    {
        playHead.ppq += numSamples * playHead.bpm / (60.0 * sampleRate);
        // On reaching loopEnd, ppq jumps straight to loopStart and drops any overshoot, and the
        // pass's RMS is closed; jmax keeps the division away from zero when the pass held no
        // samples.
        if (playHead.looping && playHead.ppq >= playHead.loopEnd)
        {
            playHead.ppq = playHead.loopStart;
            loopPassRms.push_back ((float) std::sqrt (passEnergy / (double) juce::jmax ((juce::int64) 1, passValues)));
            passEnergy = 0.0;
            passValues = 0;
        }
        playHead.timeInSamples += numSamples;
    }

    // Reported after the transport has moved, so a failing block still advances the play head.
    if (bad.isNotEmpty())
        return ::testing::AssertionFailure()
               << "block " << block << " (" << numSamples << " samples at " << sampleRate << " Hz): " << bad;
    return ::testing::AssertionSuccess();
}

void Rig::addToLoopPass (int numSamples)
{
    if (! playHead.looping)
        return;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < numSamples; ++i)
            passEnergy += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);
    // Counts values over all channels, the divisor for the pass RMS.
    passValues += (juce::int64) numSamples * buffer.getNumChannels();
}

::testing::AssertionResult Rig::play (int totalSamples, const std::vector<int>& blockSizes)
{
    size_t next = 0;
    for (int done = 0; done < totalSamples;)
    {
        // The list cycles until totalSamples is reached; for example, 20000 samples in sizes {65,
        // 512, 64, 4096} take nine blocks.
        const auto size = blockSizes[next++ % blockSizes.size()];
        if (auto result = process (size); ! result)
            return result;
        // Empty blocks still count, so that a list of them ends.
        done += juce::jmax (1, size);
    }
    return ::testing::AssertionSuccess();
}

PluginLoader& loader()
{
    // Created on first use and shared by every test in the process.
    static PluginLoader shared (hosttest::bundle());
    return shared;
}

std::unique_ptr<juce::AudioPluginInstance> newInstance (double sampleRate, int blockSize)
{
    juce::String error;
    auto instance = loader().createInstance (sampleRate, blockSize, error);
    // EXPECT rather than ASSERT, so the failure is recorded and the caller still gets the null and
    // decides what to do.
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

std::vector<juce::AudioProcessorParameter*> hostedParameters (juce::AudioPluginInstance& instance)
{
    std::vector<juce::AudioProcessorParameter*> result;
    for (auto* parameter : instance.getParameters())
        result.push_back (parameter);
    return result;
}

std::vector<float> stepValuesOf (const juce::AudioProcessorParameter& parameter)
{
    std::vector<float> values;
    // A parameter that is not discrete gives no values, and stepValue then falls back to a random
    // one.
    if (! hostedparams::isDiscrete (parameter))
        return values;

    // Spreads the steps evenly over 0..1; for example, 9 steps give 0, 0.125 and so on up to 1.
    const auto last = parameter.getNumSteps() - 1;
    for (int step = 0; step <= last; ++step)
        values.push_back ((float) step / (float) last);
    return values;
}

juce::MemoryBlock stateWithVary (juce::AudioPluginInstance& instance, int program, double range, int rateIndex)
{
    // The program is chosen first, so the state read back holds that program's values.
    instance.setCurrentProgram (program);

    auto xml = hoststate::pluginXml (hosttest::stateOf (instance));
    if (xml == nullptr)
    {
        ADD_FAILURE() << "no plug-in state to edit";
        return {};
    }

    // Removed first, so the state ends up with exactly one VARY element.
    if (auto* old = xml->getChildByName ("VARY"))
        xml->removeChildElement (old, true);

    auto* vary = xml->createNewChildElement ("VARY");
    // Each PARAM child's id gets the same vary range.
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        vary->setAttribute (child->getStringAttribute ("id"), range);
    vary->setAttribute ("qv_rate", rateIndex);

    juce::MemoryBlock pluginBlob;
    juce::AudioProcessor::copyXmlToBinary (*xml, pluginBlob);
    // Returned wrapped as a component state, the counterpart of the pluginXml unwrapping above,
    // ready for hosttest::load.
    return hoststate::wrapComponentState (pluginBlob);
}
} // namespace conformance
