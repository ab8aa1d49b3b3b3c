#pragma once

#include <cstdint>

// Counts what one thread takes from the heap and which mutexes it locks, so
// that a test can prove a piece of real-time code does neither. The test
// binary replaces the global operator new and delete (every form), and on
// glibc also malloc, calloc, realloc, free and pthread_mutex_lock/trylock;
// they count only for the thread that opened a window, and only while the
// window is open. Sanitizer builds bring their own allocator and interceptors:
// there nothing is replaced and counting is unavailable.
namespace ondrel::test
{
struct HeapTally
{
    uint64_t allocations = 0; // operator new in every form, malloc, calloc, realloc
    uint64_t releases = 0; // operator delete in every form, free, realloc
    uint64_t locks = 0; // pthread_mutex_lock and pthread_mutex_trylock
};

// Opens a counting window for the calling thread for its lifetime. Windows
// do not nest.
class ScopedHeapCounter
{
public:
    ScopedHeapCounter() noexcept;
    ~ScopedHeapCounter();

    ScopedHeapCounter (const ScopedHeapCounter&) = delete;
    ScopedHeapCounter& operator= (const ScopedHeapCounter&) = delete;

    // What the window has seen so far.
    HeapTally tally() const noexcept;
};

// False where the hooks are not compiled in; every tally then stays empty.
bool heapCountingAvailable() noexcept;
bool lockCountingAvailable() noexcept;
} // namespace ondrel::test
