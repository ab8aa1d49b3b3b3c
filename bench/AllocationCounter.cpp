/*
 * Counts heap traffic per thread. Replacement forms of the global operator new and delete, and on
 * glibc wrappers around malloc, calloc, realloc and free, pass each request through the note
 * functions before handing it to the C library. The note functions add to the tally that an
 * AllocationWindow on the calling thread has made active. The active tally pointer and the
 * large-block threshold are thread_local, so a window sees only its own thread, and a thread with
 * no window stops at a null check. A window must exist before the measured code runs and be
 * finished after it; finishing detaches the tally so later releases no longer reach it.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// The bench binary replaces the global operator new and delete, and on glibc
// wraps malloc, calloc, realloc and free as well, so that a window can count
// what one call (a prepareToPlay, a constructor) takes from the heap.
// Sanitizer runtimes bring their own allocator; there nothing is replaced.

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ONDREL_BENCH_COUNTING 0
#else
// When set, the replacement global new and delete below are compiled. Sanitizer builds leave the
// runtime's allocator alone, so every tally stays zero there.
#define ONDREL_BENCH_COUNTING 1
#endif

#if ONDREL_BENCH_COUNTING && defined(__GLIBC__)
// The malloc wrappers must reach the real allocator without calling themselves. glibc exports its
// internal entry points under these __libc_ names.
#define ONDREL_BENCH_COUNT_MALLOC 1
extern "C"
{
    void* __libc_malloc (std::size_t size) noexcept;
    void* __libc_calloc (std::size_t count, std::size_t size) noexcept;
    void* __libc_realloc (void* pointer, std::size_t size) noexcept;
    void __libc_free (void* pointer) noexcept;
}
#else
#define ONDREL_BENCH_COUNT_MALLOC 0
#endif

namespace
{
// Plain pointers and sizes only: the hooks run before and after static
// construction and must never allocate themselves.
thread_local bench::AllocationTally* activeTally = nullptr;
// Zero until a window sets it. A window built with the default threshold uses the largest size_t,
// so in practice nothing counts as large.
thread_local std::size_t activeLargeThreshold = 0;

// Adds or subtracts the allocator's usable size of the block, which can exceed the requested size,
// so heldBytes follows what the heap really reserves. The large-held test also compares the usable
// size, not the request, with the threshold. Without malloc wrapping this does nothing, because
// malloc_usable_size is a glibc call.
void noteHeld (void* pointer, bool acquired) noexcept
{
#if ONDREL_BENCH_COUNT_MALLOC
    auto* tally = activeTally;
    if (tally == nullptr || pointer == nullptr)
        return;

    const auto usable = (int64_t) malloc_usable_size (pointer);
    const auto change = acquired ? usable : -usable;
    tally->heldBytes += change;
    if ((std::size_t) usable >= activeLargeThreshold)
        tally->largeHeldBytes += change;
#else
    (void) pointer;
    (void) acquired;
#endif
}

// Counts the requested size, not the usable one. Callers note the request before the raw
// allocation, so a request that then fails is still counted.
void noteAllocation (std::size_t size, bool fromNew) noexcept
{
    auto* tally = activeTally;
    if (tally == nullptr)
        return;

    if (fromNew)
    {
        ++tally->newCalls;
        tally->newBytes += size;
    }
    else
    {
        ++tally->mallocCalls;
        tally->mallocBytes += size;
    }

    if (size >= activeLargeThreshold)
    {
        ++tally->largeCalls;
        tally->largeBytes += size;
    }
}

// Only a non-null pointer counts, so deleting nullptr or calling free(nullptr) adds no release.
void noteRelease (void* pointer) noexcept
{
    if (pointer != nullptr && activeTally != nullptr)
    {
        ++activeTally->releases;
        noteHeld (pointer, false);
    }
}

// Passes the pointer through after noting it as held. A null result from a nothrow form is ignored
// by noteHeld.
void* noteAcquired (void* pointer) noexcept
{
    noteHeld (pointer, true);
    return pointer;
}

#if ONDREL_BENCH_COUNTING
// A zero-size request becomes one byte, so operator new returns a distinct non-null block. On
// glibc this calls __libc_malloc directly so the malloc wrapper below does not count the same
// block a second time.
void* rawAllocate (std::size_t size) noexcept
{
#if ONDREL_BENCH_COUNT_MALLOC
    return __libc_malloc (size == 0 ? 1 : size);
#else
    return std::malloc (size == 0 ? 1 : size);
#endif
}

// posix_memalign needs an alignment that is a power-of-two multiple of sizeof(void*), so smaller
// alignments are raised to it. A failure gives null, which countedNewAligned turns into bad_alloc.
void* rawAllocateAligned (std::size_t size, std::align_val_t alignment) noexcept
{
    auto align = static_cast<std::size_t> (alignment);
    if (align < sizeof (void*))
        align = sizeof (void*);

    void* pointer = nullptr;
    if (posix_memalign (&pointer, align, size == 0 ? 1 : size) != 0)
        return nullptr;
    return pointer;
}

// On glibc this bypasses the free wrapper, so one delete counts as one release and not two.
void rawRelease (void* pointer) noexcept
{
#if ONDREL_BENCH_COUNT_MALLOC
    __libc_free (pointer);
#else
    std::free (pointer);
#endif
}

void* countedNew (std::size_t size)
{
    noteAllocation (size, true);
    if (auto* pointer = rawAllocate (size))
        return noteAcquired (pointer);
    throw std::bad_alloc();
}

void* countedNewAligned (std::size_t size, std::align_val_t alignment)
{
    noteAllocation (size, true);
    if (auto* pointer = rawAllocateAligned (size, alignment))
        return noteAcquired (pointer);
    throw std::bad_alloc();
}

// The release is noted before the block is freed because noteHeld reads the block's usable size,
// which is no longer valid after free.
void countedDelete (void* pointer) noexcept
{
    noteRelease (pointer);
    rawRelease (pointer);
}
#endif
} // namespace

namespace bench
{
// Installs this window's tally as the thread's active one. A second window on the same thread
// would replace it, and the first window's finish would then clear the pointer for both.
AllocationWindow::AllocationWindow (std::size_t largeThreshold) noexcept
{
    activeLargeThreshold = largeThreshold;
    activeTally = &tally;
}

// Finishing in the destructor stops counting at scope end for a window never finished explicitly.
AllocationWindow::~AllocationWindow() { finish(); }

// Clears the active pointer only on the first call. The destructor's later call then just returns
// the same copy and leaves alone any tally another window has installed since.
AllocationTally AllocationWindow::finish() noexcept
{
    if (open)
    {
        activeTally = nullptr;
        open = false;
    }
    return tally;
}

// Reports what was compiled in, so a caller can tell an empty tally apart from a build that does
// not count.
bool allocationCountingAvailable() noexcept { return ONDREL_BENCH_COUNTING != 0; }
bool mallocCountingAvailable() noexcept { return ONDREL_BENCH_COUNT_MALLOC != 0; }
} // namespace bench

#if ONDREL_BENCH_COUNTING
void* operator new (std::size_t size) { return countedNew (size); }
void* operator new[] (std::size_t size) { return countedNew (size); }

// The nothrow forms return null instead of throwing. The request is still counted, and a null
// block adds nothing to the held bytes.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation (size, true);
    return noteAcquired (rawAllocate (size));
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation (size, true);
    return noteAcquired (rawAllocate (size));
}

void* operator new (std::size_t size, std::align_val_t alignment) { return countedNewAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return countedNewAligned (size, alignment); }

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    noteAllocation (size, true);
    return noteAcquired (rawAllocateAligned (size, alignment));
}

void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    noteAllocation (size, true);
    return noteAcquired (rawAllocateAligned (size, alignment));
}

// Every delete form, sized or aligned, ends in the same free. Every new form allocates with malloc
// or posix_memalign, and free releases both.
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

#if ONDREL_BENCH_COUNT_MALLOC
extern "C"
{
    // These wrappers count as "malloc" allocations. The new forms reach the allocator through
    // rawAllocate and never pass through here.
    void* malloc (std::size_t size) noexcept
    {
        noteAllocation (size, false);
        return noteAcquired (__libc_malloc (size));
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        noteAllocation (count * size, false);
        return noteAcquired (__libc_calloc (count, size));
    }

    void* realloc (void* pointer, std::size_t size) noexcept
    {
        // A move to a new block: the old one counts as released.
        noteAllocation (size, false);
        // realloc(nullptr, n) notes no release because noteRelease ignores null. An in-place
        // resize still counts one release and one allocation, and the held bytes change by the
        // difference in usable size. realloc(p, 0) on glibc frees and returns null, so only the
        // release shows.
        noteRelease (pointer);
        return noteAcquired (__libc_realloc (pointer, size));
    }

    void free (void* pointer) noexcept
    {
        noteRelease (pointer);
        __libc_free (pointer);
    }
}
#endif
