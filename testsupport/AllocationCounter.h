#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

// Counts what one thread takes from the heap and which mutexes it locks, so
// that a test can prove a piece of real-time code does neither and the bench
// can measure what one call (a constructor, a prepareToPlay) allocates.
//
// Every executable that links this replaces the global operator new and
// delete (every form), and on glibc also wraps malloc, calloc, realloc, free
// and pthread_mutex_lock/trylock. The hooks count only for the thread that
// opened a window, and only while the window is open. Sanitizer builds bring
// their own allocator and interceptors: there nothing is replaced and every
// tally stays empty.
namespace ondrel::test
{
// What one window saw on its thread. "new" covers every form of operator
// new; "malloc" covers malloc, calloc and realloc, which JUCE's HeapBlock (and
// so juce::AudioBuffer and juce::Reverb) uses directly.
struct AllocationTally
{
    uint64_t newCalls = 0;
    uint64_t newBytes = 0;
    uint64_t mallocCalls = 0;
    uint64_t mallocBytes = 0;
    uint64_t releases = 0; // operator delete in every form, free, realloc
    uint64_t locks = 0; // pthread_mutex_lock and pthread_mutex_trylock
    uint64_t largeCalls = 0;
    uint64_t largeBytes = 0;

    // Change of the heap bytes the thread holds, by the allocator's usable
    // sizes (releases count against it), overall and in large blocks. Only
    // kept where malloc is wrapped.
    int64_t heldBytes = 0;
    int64_t largeHeldBytes = 0;

    uint64_t allocations() const noexcept { return newCalls + mallocCalls; }
    uint64_t bytes() const noexcept { return newBytes + mallocBytes; }
};

// Opens a counting window for the calling thread until it is finished or
// destroyed; other threads are not counted. Allocations of at least
// largeThreshold bytes are also summed apart. Windows do not nest.
class AllocationWindow
{
public:
    explicit AllocationWindow (std::size_t largeThreshold = std::numeric_limits<std::size_t>::max()) noexcept;
    ~AllocationWindow();

    AllocationWindow (const AllocationWindow&) = delete;
    AllocationWindow& operator= (const AllocationWindow&) = delete;

    // What the window has seen so far.
    AllocationTally tally() const noexcept { return counted; }

    // Ends the window early and returns its tally.
    AllocationTally finish() noexcept;

private:
    AllocationTally counted;
    bool open = true;
};

// False in builds where the hooks are not compiled in (sanitizer builds, or
// for malloc and locks a C library that cannot be wrapped): then what they
// would count stays zero.
bool allocationCountingAvailable() noexcept;
bool mallocCountingAvailable() noexcept;
bool lockCountingAvailable() noexcept;
} // namespace ondrel::test
