#pragma once

#include <pluginterfaces/base/ibstream.h>

#include <optional>
#include <vector>

namespace rawhost
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// How a host's stream may misbehave when it hands over a state.
struct StreamFaults
{
    Steinberg::int32 largestPiece = 0; // the most one read hands back; 0 for all that was asked
    bool refusesSeek = false;
    std::optional<Steinberg::int64> reportedSize; // what ISizeableStream answers, when set
    Steinberg::int32 overstatedCount = 0; // added to the count each read reports
    bool countsBackwards = false; // reports a negative count
    bool endless = false; // starts its bytes again at their end, for ever
    bool failsAtTheEnd = false; // answers kResultFalse once its bytes are gone
};

// A state in memory as a careless or hostile host hands it to setState.
// Never writes outside the buffer it is given, whatever it reports. Owned by
// its user: reference counting does nothing.
class HostileStream final : public Steinberg::IBStream, public Steinberg::ISizeableStream
{
public:
    HostileStream (std::vector<char> content, const StreamFaults& faults) : data (std::move (content)), faults (faults)
    {
    }

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write (void*, Steinberg::int32, Steinberg::int32*) override;
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override;

    Steinberg::tresult PLUGIN_API getStreamSize (Steinberg::int64& size) override;
    Steinberg::tresult PLUGIN_API setStreamSize (Steinberg::int64) override { return Steinberg::kResultFalse; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // How many reads the plug-in made.
    int reads() const noexcept { return readCount; }

private:
    std::vector<char> data;
    StreamFaults faults;
    Steinberg::int64 position = 0;
    int readCount = 0;
};
#pragma GCC diagnostic pop
} // namespace rawhost
