/*
 * Keeps a state as a growable byte vector with one cursor that read, write and seek all move.
 * Writing past the end grows the vector, and bytes() returns everything written wherever the
 * cursor stands.
 */
#include "tests/rawhost/ByteStream.h"

#include <algorithm>
#include <cstring>

namespace rawhost
{
using namespace Steinberg;

tresult ByteStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    if (numBytes < 0)
        return kInvalidArgument;
    // The cursor may sit past the end after a seek, so the bytes left clamp at zero: with 10 bytes
    // and position 12, nothing is copied and 0 is reported.
    const auto available = std::max<int64> (0, (int64) data.size() - position);
    // A short read still returns kResultOk; the caller learns the shortfall only from
    // numBytesRead.
    const auto count = (int32) std::min<int64> (numBytes, available);
    if (count > 0)
        std::memcpy (buffer, data.data() + position, (size_t) count);
    position += count;
    if (numBytesRead != nullptr)
        *numBytesRead = count;
    return kResultOk;
}

tresult ByteStream::write (void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytes < 0)
        return kInvalidArgument;
    // Writing 4 bytes at position 12 into 10 bytes resizes to 16, and resize fills the gap at 10
    // and 11 with zero bytes.
    const auto end = (size_t) position + (size_t) numBytes;
    if (end > data.size())
        data.resize (end);
    if (numBytes > 0)
        std::memcpy (data.data() + position, buffer, (size_t) numBytes);
    position = (int64) end;
    if (numBytesWritten != nullptr)
        *numBytesWritten = numBytes;
    return kResultOk;
}

tresult ByteStream::seek (int64 pos, int32 mode, int64* result)
{
    // Any mode other than set or current counts from the end; a target past the end is accepted
    // and only matters to the next read or write.
    const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : (int64) data.size();
    const auto target = base + pos;
    if (target < 0)
        return kInvalidArgument;
    position = target;
    if (result != nullptr)
        *result = position;
    return kResultOk;
}

tresult ByteStream::tell (int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;
    *pos = position;
    return kResultOk;
}

tresult ByteStream::queryInterface (const TUID wanted, void** object)
{
    // No addRef is made, since this object's counts do nothing.
    if (std::memcmp (wanted, IBStream_iid, sizeof (TUID)) == 0
        || std::memcmp (wanted, FUnknown_iid, sizeof (TUID)) == 0)
    {
        *object = static_cast<IBStream*> (this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}
} // namespace rawhost
