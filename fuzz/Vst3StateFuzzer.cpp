#include "tests/rawhost/ByteStream.h"
#include "tests/rawhost/HostileStream.h"
#include "tests/rawhost/LockingHost.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Feeds arbitrary bytes to the built bundle's VST3 state calls as a host
// restoring a damaged project would, through JUCE's whole client: the
// component's setState and getState (with the client's private-data trailer)
// and the controller's setComponentState and setState, from streams that may
// misbehave. A state the component refuses must leave its saved state as it
// was; one it takes must save as a state that loads again into the same
// bytes; every value the controller reports stays within 0..1, and the
// instance keeps playing finite audio.
//
// The first byte says how the stream behaves (see streamFaults), the second
// how many bytes one read hands over at most (0 for all that was asked); the
// rest is the state.
namespace
{
using namespace Steinberg;

[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "VST3 state fuzzer: %s\n", what);
    std::abort();
}

struct Instance
{
    std::shared_ptr<rawhost::Vst3Module> module;
    rawhost::LockingHost host;
    rawhost::ProcessBlock block { 2, 64, 48000.0 };
    rawhost::Transport transport;
};

// Made once and never destroyed: the module stays loaded while the fuzzer
// runs, so that its coverage counts.
Instance* instance = nullptr;

rawhost::StreamFaults streamFaults (uint8_t flags, uint8_t piece)
{
    rawhost::StreamFaults faults;
    faults.refusesSeek = (flags & 0x01) != 0;
    faults.overstatedCount = (flags & 0x02) != 0 ? 1 : 0;
    faults.countsBackwards = (flags & 0x04) != 0;
    faults.failsAtTheEnd = (flags & 0x08) != 0;
    if ((flags & 0x10) != 0)
        faults.reportedSize = 1;
    faults.largestPiece = piece;
    return faults;
}

void checkControllerValues()
{
    for (const auto& info : instance->host.parameters())
    {
        const auto value = instance->host.controllerValue (info.id);
        if (value.has_value() && ! (*value >= 0.0 && *value <= 1.0))
            fail ("the controller reports a value outside 0..1");
    }
}

void checkPlaying()
{
    auto& block = instance->block;
    if (instance->host.runBlock (block, 64, instance->transport) != kResultOk)
        fail ("a block after the state failed");
    for (int32 channel = 0; channel < block.channels(); ++channel)
        for (int32 i = 0; i < block.lastLength(); ++i)
            if (! std::isfinite (block.outputChannel (channel)[i]))
                fail ("a block after the state played a sample that is not finite");
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    std::string error;
    instance = new Instance();
    instance->module = rawhost::Vst3Module::load (ONDREL_VST3_BUNDLE, error);
    if (instance->module == nullptr || ! instance->host.start (instance->module, {}, error))
    {
        std::fprintf (stderr, "VST3 state fuzzer: cannot start the plug-in: %s\n", error.c_str());
        std::exit (1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;

    auto& host = instance->host;
    const auto faults = streamFaults (data[0], data[1]);
    const std::vector<char> state (reinterpret_cast<const char*> (data) + 2,
                                   reinterpret_cast<const char*> (data) + size);

    const auto before = host.componentState();
    rawhost::HostileStream stream (state, faults);
    const auto answer = host.loadComponentState (stream);
    const auto after = host.componentState();
    if (after.empty())
        fail ("the component saves no state");

    if (answer != kResultTrue)
    {
        if (after != before)
            fail ("a refused state changed what the component saves");
    }
    else
    {
        rawhost::ByteStream saved (after);
        if (host.loadComponentState (saved) != kResultTrue || host.componentState() != after)
            fail ("a state the component saved does not load again as the same bytes");
    }

    if ((data[0] & 0x20) != 0)
    {
        rawhost::HostileStream forController (state, faults);
        host.loadControllerState (forController, true);
    }
    if ((data[0] & 0x40) != 0)
    {
        rawhost::HostileStream forController (state, faults);
        host.loadControllerState (forController, false);
        host.controllerState();
    }

    checkControllerValues();
    checkPlaying();
    return 0;
}
