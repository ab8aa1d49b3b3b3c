#pragma once

#include <pluginterfaces/base/ibstream.h>

#include <vector>

namespace rawhost
{
// The SDK's interfaces have no virtual destructor: nothing here is deleted
// through one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// A state in memory as a host hands it to getState and setState. Owned by
// its user: reference counting does nothing.
class ByteStream final : public Steinberg::IBStream
{
public:
    ByteStream() = default;
    explicit ByteStream (std::vector<char> content) : data (std::move (content)) {}

    const std::vector<char>& bytes() const noexcept { return data; }

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes,
                                         Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<char> data;
    Steinberg::int64 position = 0;
};
#pragma GCC diagnostic pop
} // namespace rawhost
