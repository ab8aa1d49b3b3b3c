#pragma once

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <algorithm>
#include <array>
#include <vector>

namespace rawhost
{
// The SDK's interfaces have no virtual destructor: nothing here is deleted
// through one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// One parameter's points within a block, in storage fixed at construction,
// so that neither side of a process call allocates for it.
class ParameterQueue final : public Steinberg::Vst::IParamValueQueue
{
public:
    void reset (Steinberg::Vst::ParamID id) noexcept;

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return parameterId; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return count; }
    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                            Steinberg::Vst::ParamValue& value) override;
    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                            Steinberg::int32& index) override;

    // Owned by its block: reference counting does nothing.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    struct Point
    {
        Steinberg::int32 offset = 0;
        Steinberg::Vst::ParamValue value = 0;
    };

    Steinberg::Vst::ParamID parameterId = Steinberg::Vst::kNoParamId;
    Steinberg::int32 count = 0;
    std::array<Point, 16> points {};
};

// The parameter changes of one block, in or out, in fixed storage.
class ParameterChanges final : public Steinberg::Vst::IParameterChanges
{
public:
    void clear() noexcept { used = 0; }

    // Adds a point to the parameter's queue; false when the storage is full.
    bool add (Steinberg::Vst::ParamID id, Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value) noexcept;

    Steinberg::int32 PLUGIN_API getParameterCount() override { return used; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id,
                                                                   Steinberg::int32& index) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    std::array<ParameterQueue, 64> queues {};
    Steinberg::int32 used = 0;
};

// The song's transport as a host sends it with every block: while playing,
// project time, musical position and bar start move on by each block.
struct Transport
{
    bool playing = true;
    double tempo = 120.0;
    Steinberg::int32 numerator = 4, denominator = 4;
};

// Everything a host hands to IAudioProcessor::process for one main input and
// output bus of one width, allocated once: the audio (a steady noise in),
// the parameter changes in and out and the process context. prepare() only
// writes into that storage.
class ProcessBlock
{
public:
    ProcessBlock (Steinberg::int32 channels, Steinberg::int32 maxSamples, double sampleRate);

    ProcessBlock (const ProcessBlock&) = delete;
    ProcessBlock& operator= (const ProcessBlock&) = delete;

    ParameterChanges& input() noexcept { return inputChanges; }
    ParameterChanges& output() noexcept { return outputChanges; }

    // Clears both change lists, for the next block's changes to be added.
    void beginBlock() noexcept;

    // The process data of the next block of numSamples (at most the
    // maximum): fresh input, cleared output, the context at the transport's
    // place, which then moves on if it plays.
    Steinberg::Vst::ProcessData& prepare (Steinberg::int32 numSamples, const Transport& transport) noexcept;

    // The samples of the last block.
    const float* inputChannel (Steinberg::int32 channel) const noexcept;
    const float* outputChannel (Steinberg::int32 channel) const noexcept;
    Steinberg::int32 channels() const noexcept { return numChannels; }
    Steinberg::int32 lastLength() const noexcept { return data.numSamples; }

private:
    const Steinberg::int32 numChannels, capacity;
    const double rate;
    std::vector<float> inputSamples, outputSamples;
    std::vector<float*> inputPointers, outputPointers;
    Steinberg::Vst::AudioBusBuffers inputBus {}, outputBus {};
    ParameterChanges inputChanges, outputChanges;
    Steinberg::Vst::ProcessContext context {};
    Steinberg::Vst::ProcessData data {};
    Steinberg::uint32 noiseState = 12345;
    Steinberg::int32 advanceBy = 0;
};
#pragma GCC diagnostic pop
} // namespace rawhost
