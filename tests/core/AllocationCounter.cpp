/*
 * Counts heap allocations, releases and mutex locks per thread by replacing the global allocation
 * operators and, on glibc, the malloc family and two pthread mutex functions. Each replacement
 * first notes the event in a thread-local tally, which grows only while that thread has opened a
 * ScopedHeapCounter and the shared flag is set. It then forwards to the real allocator or lock. On
 * glibc the forwarding goes to the __libc_ entry points, so a replaced malloc never calls itself.
 * Builds with ASan or TSan compile none of the replacements.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// With a sanitizer detected, everything guarded by this flag drops out of the build.
#define ONDREL_TEST_COUNTING 0
#else
#define ONDREL_TEST_COUNTING 1
#endif

#if ONDREL_TEST_COUNTING && defined(__GLIBC__)
#define ONDREL_TEST_COUNT_LIBC 1
#include <dlfcn.h>
#include <pthread.h>

extern "C"
{
    // glibc's own entry points, called directly so that counting never passes through the replaced
    // malloc and free again.
    void* __libc_malloc (std::size_t size) noexcept;
    void* __libc_calloc (std::size_t count, std::size_t size) noexcept;
    void* __libc_realloc (void* pointer, std::size_t size) noexcept;
    void __libc_free (void* pointer) noexcept;
    void* __libc_memalign (std::size_t alignment, std::size_t size) noexcept;
}
#else
#define ONDREL_TEST_COUNT_LIBC 0
#endif

namespace
{
// The hooks run before static construction and on every thread: plain
// atomics and thread-locals only, nothing that allocates.
std::atomic<bool> counting { false };
thread_local bool countingThread = false;
thread_local ondrel::test::HeapTally threadTally;

// Only the thread that opened the window counts, and only while the shared flag is set.
bool counts() noexcept { return countingThread && counting.load (std::memory_order_relaxed); }

[[maybe_unused]] void noteAllocation() noexcept
{
    if (counts())
        ++threadTally.allocations;
}

[[maybe_unused]] void noteRelease (const void* pointer) noexcept
{
    // Releasing null does nothing, so it is not counted.
    if (pointer != nullptr && counts())
        ++threadTally.releases;
}

#if ONDREL_TEST_COUNTING
void* rawAllocate (std::size_t size) noexcept
{
#if ONDREL_TEST_COUNT_LIBC
    // A zero-byte request is raised to one byte, so new still returns a distinct non-null pointer.
    return __libc_malloc (size == 0 ? 1 : size);
#else
    return std::malloc (size == 0 ? 1 : size);
#endif
}

void* rawAllocateAligned (std::size_t size, std::align_val_t alignment) noexcept
{
    // Aligned allocation needs at least pointer alignment, so smaller alignments are raised to
    // sizeof (void*).
    auto align = static_cast<std::size_t> (alignment);
    if (align < sizeof (void*))
        align = sizeof (void*);
#if ONDREL_TEST_COUNT_LIBC
    return __libc_memalign (align, size == 0 ? 1 : size);
#else
    void* pointer = nullptr;
    // posix_memalign signals failure by a non-zero return, turned into null here.
    return posix_memalign (&pointer, align, size == 0 ? 1 : size) == 0 ? pointer : nullptr;
#endif
}

void rawRelease (void* pointer) noexcept
{
#if ONDREL_TEST_COUNT_LIBC
    __libc_free (pointer);
#else
    std::free (pointer);
#endif
}

// Counted before the attempt, so a failed allocation still shows in the tally; failure throws
// std::bad_alloc.
void* countedNew (std::size_t size)
{
    noteAllocation();
    if (auto* pointer = rawAllocate (size))
        return pointer;
    throw std::bad_alloc();
}

void* countedNewAligned (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    if (auto* pointer = rawAllocateAligned (size, alignment))
        return pointer;
    throw std::bad_alloc();
}

void countedDelete (void* pointer) noexcept
{
    noteRelease (pointer);
    rawRelease (pointer);
}
#endif
} // namespace

namespace ondrel::test
{
ScopedHeapCounter::ScopedHeapCounter() noexcept
{
    // Each window starts this thread's tally from zero.
    threadTally = {};
    countingThread = true;
    // The shared flag is set last, so the first counted event lands in an already cleared tally.
    counting.store (true);
}

ScopedHeapCounter::~ScopedHeapCounter()
{
    counting.store (false);
    countingThread = false;
}

// A copy of the calling thread's tally, so it must be read on the thread that opened the window.
HeapTally ScopedHeapCounter::tally() const noexcept { return threadTally; }

bool heapCountingAvailable() noexcept { return ONDREL_TEST_COUNTING != 0; }
bool lockCountingAvailable() noexcept { return ONDREL_TEST_COUNT_LIBC != 0; }
} // namespace ondrel::test

#if ONDREL_TEST_COUNTING
// Every form of new and delete is replaced, so no standard allocation path escapes the count.
void* operator new (std::size_t size) { return countedNew (size); }
void* operator new[] (std::size_t size) { return countedNew (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return countedNewAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return countedNewAligned (size, alignment); }

// The nothrow forms return null on failure instead of throwing, and are counted all the same.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return rawAllocate (size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return rawAllocate (size);
}

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return rawAllocateAligned (size, alignment);
}

void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return rawAllocateAligned (size, alignment);
}

// All deletes go through one raw release, which accepts memory from both the plain and the aligned
// allocator above.
void operator delete (void* pointer) noexcept { countedDelete (pointer); }
void operator delete[] (void* pointer) noexcept { countedDelete (pointer); }
void operator delete (void* pointer, std::size_t) noexcept { countedDelete (pointer); }
void operator delete[] (void* pointer, std::size_t) noexcept { countedDelete (pointer); }
void operator delete (void* pointer, const std::nothrow_t&) noexcept { countedDelete (pointer); }
void operator delete[] (void* pointer, const std::nothrow_t&) noexcept { countedDelete (pointer); }
void operator delete (void* pointer, std::align_val_t) noexcept { countedDelete (pointer); }
void operator delete[] (void* pointer, std::align_val_t) noexcept { countedDelete (pointer); }
void operator delete (void* pointer, std::size_t, std::align_val_t) noexcept { countedDelete (pointer); }
void operator delete[] (void* pointer, std::size_t, std::align_val_t) noexcept { countedDelete (pointer); }
void operator delete (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { countedDelete (pointer); }
void operator delete[] (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { countedDelete (pointer); }
#endif

#if ONDREL_TEST_COUNT_LIBC
namespace
{
using MutexFunction = int (*) (pthread_mutex_t*);

// The C library's own functions, looked up on first use: a mutex may be
// locked before this file's statics are initialised.
MutexFunction libcMutexFunction (std::atomic<MutexFunction>& cache, const char* name) noexcept
{
    // Looked up lazily; two threads racing may both call dlsym, and both store the same pointer.
    auto function = cache.load (std::memory_order_acquire);
    if (function == nullptr)
    {
        // RTLD_NEXT finds the next definition after this binary, the C library's own, not the
        // replacement below.
        function = reinterpret_cast<MutexFunction> (dlsym (RTLD_NEXT, name));
        cache.store (function, std::memory_order_release);
    }
    return function;
}

// Constant-initialised, so they read as null even before dynamic initialisation runs.
std::atomic<MutexFunction> libcLock { nullptr };
std::atomic<MutexFunction> libcTryLock { nullptr };

void noteLock() noexcept
{
    if (counts())
        ++threadTally.locks;
}
} // namespace

extern "C"
{
    void* malloc (std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    // Counts as an allocation and, for a non-null pointer, a release too, even when the block
    // stays in place.
    void* realloc (void* pointer, std::size_t size) noexcept
    {
        noteAllocation();
        noteRelease (pointer);
        return __libc_realloc (pointer, size);
    }

    void free (void* pointer) noexcept
    {
        noteRelease (pointer);
        __libc_free (pointer);
    }

    // Counted when attempted, whether or not the lock is taken.
    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        noteLock();
        return libcMutexFunction (libcLock, "pthread_mutex_lock") (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
    {
        noteLock();
        return libcMutexFunction (libcTryLock, "pthread_mutex_trylock") (mutex);
    }
}
#endif
