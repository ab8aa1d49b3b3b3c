/*
 * Implements the fixed-storage host side of one VST3 process call. The parameter queues and change
 * lists hand out slots from arrays instead of allocating. The block's constructor wires buffers,
 * buses, change lists and context into one ProcessData once. Per block, beginBlock() empties both
 * change lists so that the new block's changes can be added, and prepare() refills the audio and
 * moves the context on.
 */
#include "tests/rawhost/ProcessBlock.h"

#include <cmath>
#include <cstring>

namespace rawhost
{
using namespace Steinberg;

namespace
{
// Compares interface ids byte by byte over the whole TUID.
bool sameIid (const TUID a, const TUID b) noexcept { return std::memcmp (a, b, sizeof (TUID)) == 0; }
} // namespace

// Claims the queue for a parameter and drops the points left from an earlier block: the array
// keeps its contents, but a count of zero hides them.
void ParameterQueue::reset (Vst::ParamID id) noexcept
{
    parameterId = id;
    count = 0;
}

tresult ParameterQueue::getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    // Indices at or past count are refused, so points left from before a reset are never read.
    if (index < 0 || index >= count)
        return kResultFalse;
    sampleOffset = points[(size_t) index].offset;
    value = points[(size_t) index].value;
    return kResultTrue;
}

tresult ParameterQueue::addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    // Full at 16 points: the point is dropped and kResultFalse returned, since the storage never
    // grows.
    if (count == (int32) points.size())
        return kResultFalse;
    points[(size_t) count] = { sampleOffset, value };
    index = count++;
    return kResultTrue;
}

tresult ParameterQueue::queryInterface (const TUID wanted, void** object)
{
    // Both ids give the same object, and no reference is taken because addRef does nothing here.
    if (sameIid (wanted, Vst::IParamValueQueue_iid) || sameIid (wanted, FUnknown_iid))
    {
        *object = static_cast<Vst::IParamValueQueue*> (this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

// Finds or claims the parameter's queue, then appends to it; false when all 64 queues or that
// queue's 16 points are used up.
bool ParameterChanges::add (Vst::ParamID id, int32 sampleOffset, Vst::ParamValue value) noexcept
{
    int32 index = 0;
    auto* queue = addParameterData (id, index);
    int32 point = 0;
    return queue != nullptr && queue->addPoint (sampleOffset, value, point) == kResultTrue;
}

Vst::IParamValueQueue* ParameterChanges::getParameterData (int32 index)
{
    return index >= 0 && index < used ? &queues[(size_t) index] : nullptr;
}

Vst::IParamValueQueue* ParameterChanges::addParameterData (const Vst::ParamID& id, int32& index)
{
    // A parameter already in this block's list gets its existing queue, so repeated adds for one
    // id land in one queue in call order.
    for (int32 i = 0; i < used; ++i)
        if (queues[(size_t) i].getParameterId() == id)
        {
            index = i;
            return &queues[(size_t) i];
        }

    if (used == (int32) queues.size())
        return nullptr;
    // Slots past used may still hold an earlier block's points, so reset empties the slot before
    // it is handed out.
    queues[(size_t) used].reset (id);
    index = used;
    return &queues[(size_t) used++];
}

tresult ParameterChanges::queryInterface (const TUID wanted, void** object)
{
    if (sameIid (wanted, Vst::IParameterChanges_iid) || sameIid (wanted, FUnknown_iid))
    {
        *object = static_cast<Vst::IParameterChanges*> (this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

// Each sample vector is one contiguous run, with channel ch starting at ch * maxSamples: 2
// channels of 256 give 512 floats, with channel 1 at offset 256. The vectors never resize, so the
// pointers and bus fields set here stay valid for the object's life.
ProcessBlock::ProcessBlock (int32 channels, int32 maxSamples, double sampleRate) :
    numChannels (channels),
    capacity (maxSamples),
    rate (sampleRate),
    inputSamples ((size_t) (channels * maxSamples)),
    outputSamples ((size_t) (channels * maxSamples)),
    inputPointers ((size_t) channels),
    outputPointers ((size_t) channels)
{
    for (int32 ch = 0; ch < channels; ++ch)
    {
        inputPointers[(size_t) ch] = inputSamples.data() + ch * maxSamples;
        outputPointers[(size_t) ch] = outputSamples.data() + ch * maxSamples;
    }

    inputBus.numChannels = channels;
    inputBus.channelBuffers32 = inputPointers.data();
    outputBus.numChannels = channels;
    outputBus.channelBuffers32 = outputPointers.data();

    context.sampleRate = sampleRate;

    // These stay fixed for every call: realtime mode, 32-bit samples and one bus each way.
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.inputParameterChanges = &inputChanges;
    data.outputParameterChanges = &outputChanges;
    data.processContext = &context;
}

void ProcessBlock::beginBlock() noexcept
{
    // Clearing only resets the used counts; queues are reset as they are claimed again.
    inputChanges.clear();
    outputChanges.clear();
}

Vst::ProcessData& ProcessBlock::prepare (int32 numSamples, const Transport& transport) noexcept
{
    // Longer requests are cut to the capacity given at construction.
    numSamples = std::min (numSamples, capacity);

    for (int32 ch = 0; ch < numChannels; ++ch)
        for (int32 i = 0; i < numSamples; ++i)
        {
            // The seeded sequence continues across blocks, so the input repeats from run to run.
            // The state's top 24 bits over 2^23, minus 1, span -1 to just under 1, and halving
            // gives -0.5 to 0.5: a state >> 8 of 8388608 gives 0.
            noiseState = noiseState * 1664525u + 1013904223u;
            inputPointers[(size_t) ch][i] = 0.5f * ((float) (noiseState >> 8) / 8388608.0f - 1.0f);
            // Output is zeroed so that any nonzero sample comes from the plug-in.
            outputPointers[(size_t) ch][i] = 0.0f;
        }
    inputBus.silenceFlags = 0;
    outputBus.silenceFlags = 0;

    // The last block played on: this one starts where it ended.
    if (advanceBy > 0)
    {
        // Applies the previous block's length, converted with that block's tempo, which is still
        // in context because the new tempo is stored below. For example, 256 samples at 48000 Hz
        // and 128 BPM add 256/48000*128/60 ≈ 0.0114 quarters.
        context.projectTimeSamples += advanceBy;
        context.continousTimeSamples += advanceBy;
        context.projectTimeMusic += advanceBy / rate * context.tempo / 60.0;
    }
    // A stopped block leaves the next block at the same position.
    advanceBy = transport.playing ? numSamples : 0;

    using Context = Vst::ProcessContext;
    context.state = Context::kTempoValid | Context::kTimeSigValid | Context::kProjectTimeMusicValid
                    | Context::kBarPositionValid | Context::kContTimeValid
                    | (transport.playing ? Context::kPlaying : 0);
    context.tempo = transport.tempo;
    context.timeSigNumerator = transport.numerator;
    context.timeSigDenominator = transport.denominator;

    // Gives the bar length in quarter notes: 4/4 gives 4 and 6/8 gives 3. A music position of 7.5
    // in 6/8 puts the bar start at floor(2.5)*3 = 6.
    const auto quartersPerBar = 4.0 * transport.numerator / transport.denominator;
    context.barPositionMusic = std::floor (context.projectTimeMusic / quartersPerBar) * quartersPerBar;

    // lastLength() reports this clamped length.
    data.numSamples = numSamples;
    return data;
}

// channel must be below channels().
const float* ProcessBlock::inputChannel (int32 channel) const noexcept { return inputPointers[(size_t) channel]; }

const float* ProcessBlock::outputChannel (int32 channel) const noexcept { return outputPointers[(size_t) channel]; }
} // namespace rawhost
