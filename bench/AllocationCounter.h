#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace bench
{
// What one counting window saw on its thread. "new" covers every form of
// operator new; "malloc" covers malloc, calloc and realloc, which JUCE's
// HeapBlock (and so juce::AudioBuffer and juce::Reverb) uses directly.
struct AllocationTally
{
    uint64_t newCalls = 0;
    uint64_t newBytes = 0;
    uint64_t mallocCalls = 0;
    uint64_t mallocBytes = 0;
    uint64_t releases = 0;
    uint64_t largeCalls = 0;
    uint64_t largeBytes = 0;

    // Change of the heap bytes the thread holds, by the allocator's usable
    // sizes (releases count against it), overall and in large blocks. Only
    // kept where malloc is wrapped.
    int64_t heldBytes = 0;
    int64_t largeHeldBytes = 0;

    uint64_t calls() const noexcept { return newCalls + mallocCalls; }
    uint64_t bytes() const noexcept { return newBytes + mallocBytes; }
};

// Counts the allocations and releases made by the calling thread while it
// lives; other threads are not counted. Allocations of at least
// largeThreshold bytes are also summed apart (the capture ring is the only
// thing that large). Windows do not nest.
class AllocationWindow
{
public:
    explicit AllocationWindow (std::size_t largeThreshold = std::numeric_limits<std::size_t>::max()) noexcept;
    ~AllocationWindow();

    AllocationWindow (const AllocationWindow&) = delete;
    AllocationWindow& operator= (const AllocationWindow&) = delete;

    // Ends the window early and returns its tally.
    AllocationTally finish() noexcept;

private:
    AllocationTally tally;
    bool open = true;
};

// False in builds where the counting hooks are not compiled in (sanitizer
// builds, or a C library whose malloc cannot be wrapped): then every tally
// stays empty.
bool allocationCountingAvailable() noexcept;
bool mallocCountingAvailable() noexcept;
} // namespace bench
