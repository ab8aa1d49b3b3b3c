/*
 * Serves a byte vector to a plug-in as an IBStream, with each StreamFaults field bending one
 * answer. read clips or wraps what it copies, can report a false count and can fail once the bytes
 * run out. seek can be refused, and getStreamSize can report a false size. write and setStreamSize
 * refuse every call. read, seek and tell share one position, and readCount grows on every read
 * call.
 */
#include "tests/rawhost/HostileStream.h"

#include <algorithm>
#include <cstring>

namespace rawhost
{
using namespace Steinberg;

tresult HostileStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    // Counted before the argument check, so a rejected read still shows in reads().
    ++readCount;
    if (numBytes < 0 || buffer == nullptr)
        return kInvalidArgument;

    // With endless set, a read at or past the end rewinds to zero. An empty vector is left alone
    // and keeps giving 0 bytes.
    if (faults.endless && ! data.empty() && position >= (int64) data.size())
        position = 0;

    // Clamped to what lies after the position: with 10 bytes at position 8, a request for 5 copies
    // 2. A position past the end, which seek allows, copies 0 rather than a negative count.
    auto count = (int32) std::min<int64> (numBytes, std::max<int64> (0, (int64) data.size() - position));
    if (faults.largestPiece > 0)
        count = std::min (count, faults.largestPiece);
    if (count > 0)
        std::memcpy (buffer, data.data() + position, (size_t) count);
    position += count;

    if (numBytesRead != nullptr)
        *numBytesRead = faults.countsBackwards ? -1 - count : count + faults.overstatedCount;
    return count == 0 && faults.failsAtTheEnd ? kResultFalse : kResultOk;
}

tresult HostileStream::write (void*, int32, int32* numBytesWritten)
{
    if (numBytesWritten != nullptr)
        *numBytesWritten = 0;
    return kResultFalse;
}

tresult HostileStream::seek (int64 pos, int32 mode, int64* result)
{
    if (faults.refusesSeek)
        return kResultFalse;
    // Any mode other than set or current counts from the end of the real bytes, not from
    // reportedSize.
    const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : (int64) data.size();
    if (base + pos < 0)
        return kInvalidArgument;
    position = base + pos;
    if (result != nullptr)
        *result = position;
    return kResultOk;
}

tresult HostileStream::tell (int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;
    *pos = position;
    return kResultOk;
}

tresult HostileStream::getStreamSize (int64& size)
{
    size = faults.reportedSize.value_or ((int64) data.size());
    return kResultOk;
}

tresult HostileStream::queryInterface (const TUID wanted, void** object)
{
    if (std::memcmp (wanted, IBStream_iid, sizeof (TUID)) == 0
        || std::memcmp (wanted, FUnknown_iid, sizeof (TUID)) == 0)
    {
        *object = static_cast<IBStream*> (this);
        return kResultOk;
    }
    if (std::memcmp (wanted, ISizeableStream_iid, sizeof (TUID)) == 0)
    {
        *object = static_cast<ISizeableStream*> (this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}
} // namespace rawhost
