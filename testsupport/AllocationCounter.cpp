/*
 * Counts heap allocations, releases and mutex locks per thread, for tests. The global operator new
 * and delete are replaced and, on glibc, so are malloc, calloc, realloc, free and two pthread
 * mutex functions. Every hook writes into the tally of the AllocationWindow open on the calling
 * thread and does nothing when there is none. The availability functions tell a test which counts
 * this build can make.
 */
#include "testsupport/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Sanitizer runtimes bring their own allocator and interceptors; there
// nothing is replaced. The build says so too (ONDREL_ALLOCATION_COUNTING=0),
// for compilers that do not announce every sanitizer.
#if ! defined(ONDREL_ALLOCATION_COUNTING)
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ONDREL_ALLOCATION_COUNTING 0
#else
// On by default when neither the build nor a sanitizer macro says otherwise.
#define ONDREL_ALLOCATION_COUNTING 1
#endif
#endif

#if ONDREL_ALLOCATION_COUNTING && defined(__GLIBC__)
// glibc's __libc_* entry points let the replaced malloc family forward without calling itself.
#define ONDREL_ALLOCATION_COUNT_LIBC 1
#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>

extern "C"
{
    void* __libc_malloc (std::size_t size) noexcept;
    void* __libc_calloc (std::size_t count, std::size_t size) noexcept;
    void* __libc_realloc (void* pointer, std::size_t size) noexcept;
    void __libc_free (void* pointer) noexcept;
    void* __libc_memalign (std::size_t alignment, std::size_t size) noexcept;
}
#else
#define ONDREL_ALLOCATION_COUNT_LIBC 0
#endif

namespace
{
// The hooks run before and after static construction and on every thread:
// plain pointers and sizes only, nothing that allocates.
thread_local ondrel::test::AllocationTally* activeTally = nullptr;
// Per-thread, so a window on one thread never sees another thread's allocations.
thread_local std::size_t activeLargeThreshold = 0;

[[maybe_unused]] void noteHeld (void* pointer, bool acquired) noexcept
{
#if ONDREL_ALLOCATION_COUNT_LIBC
    auto* tally = activeTally;
    if (tally == nullptr || pointer == nullptr)
        return;

    // Held bytes use the block's usable size, which can exceed the request; acquisition and
    // release use the same measure, so they cancel.
    const auto usable = (int64_t) malloc_usable_size (pointer);
    const auto change = acquired ? usable : -usable;
    tally->heldBytes += change;
    // Here the threshold is compared with the usable size, while noteAllocation compares it with
    // the requested size.
    if ((std::size_t) usable >= activeLargeThreshold)
        tally->largeHeldBytes += change;
#else
    (void) pointer;
    (void) acquired;
#endif
}

[[maybe_unused]] void noteAllocation (std::size_t size, bool fromNew) noexcept
{
    // Nothing is counted on a thread with no open window.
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

[[maybe_unused]] void noteRelease (void* pointer) noexcept
{
    // Releasing null counts nothing.
    if (pointer != nullptr && activeTally != nullptr)
    {
        ++activeTally->releases;
        noteHeld (pointer, false);
    }
}

[[maybe_unused]] void* noteAcquired (void* pointer) noexcept
{
    noteHeld (pointer, true);
    return pointer;
}

#if ONDREL_ALLOCATION_COUNTING
void* rawAllocate (std::size_t size) noexcept
{
#if ONDREL_ALLOCATION_COUNT_LIBC
    // A zero-byte request becomes one byte, so operator new still returns a distinct non-null
    // pointer.
    return __libc_malloc (size == 0 ? 1 : size);
#else
    return std::malloc (size == 0 ? 1 : size);
#endif
}

void* rawAllocateAligned (std::size_t size, std::align_val_t alignment) noexcept
{
    auto align = static_cast<std::size_t> (alignment);
    // memalign and posix_memalign need at least pointer-sized alignment.
    if (align < sizeof (void*))
        align = sizeof (void*);
#if ONDREL_ALLOCATION_COUNT_LIBC
    return __libc_memalign (align, size == 0 ? 1 : size);
#else
    void* pointer = nullptr;
    return posix_memalign (&pointer, align, size == 0 ? 1 : size) == 0 ? pointer : nullptr;
#endif
}

void rawRelease (void* pointer) noexcept
{
#if ONDREL_ALLOCATION_COUNT_LIBC
    __libc_free (pointer);
#else
    std::free (pointer);
#endif
}

// Counted before the attempt, so a failed allocation still counts as a call.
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

void countedDelete (void* pointer) noexcept
{
    // The release is noted first, while the block's usable size can still be read.
    noteRelease (pointer);
    rawRelease (pointer);
}
#endif
} // namespace

namespace ondrel::test
{
AllocationWindow::AllocationWindow (std::size_t largeThreshold) noexcept
{
    // A newer window on the same thread takes over the thread's tally pointer.
    activeLargeThreshold = largeThreshold;
    activeTally = &counted;
}

// A window still open at scope end stops counting there.
AllocationWindow::~AllocationWindow() { finish(); }

// Clears the thread's pointer only while open; every call returns a copy of the tally.
AllocationTally AllocationWindow::finish() noexcept
{
    if (open)
    {
        activeTally = nullptr;
        open = false;
    }
    return counted;
}

bool allocationCountingAvailable() noexcept { return ONDREL_ALLOCATION_COUNTING != 0; }
bool mallocCountingAvailable() noexcept { return ONDREL_ALLOCATION_COUNT_LIBC != 0; }
// Lock hooks are built only alongside the libc hooks, so the two are available together.
bool lockCountingAvailable() noexcept { return ONDREL_ALLOCATION_COUNT_LIBC != 0; }
} // namespace ondrel::test

#if ONDREL_ALLOCATION_COUNTING
// The nothrow forms below return null on failure instead of throwing; noteAcquired passes null
// through without counting held bytes.
void* operator new (std::size_t size) { return countedNew (size); }
void* operator new[] (std::size_t size) { return countedNew (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return countedNewAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return countedNewAligned (size, alignment); }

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

// Size and alignment arguments are ignored: every block here came from the malloc or memalign
// family and is freed by the same free.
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

#if ONDREL_ALLOCATION_COUNT_LIBC
namespace
{
using MutexFunction = int (*) (pthread_mutex_t*);

// The C library's own functions, looked up on first use: a mutex may be
// locked before this file's statics are initialised.
MutexFunction libcMutexFunction (std::atomic<MutexFunction>& cache, const char* name) noexcept
{
    // Threads racing on the first call each call dlsym and store the same function.
    auto function = cache.load (std::memory_order_acquire);
    if (function == nullptr)
    {
        // RTLD_NEXT finds the next definition after this object, the C library's own, not the
        // replacement below.
        function = reinterpret_cast<MutexFunction> (dlsym (RTLD_NEXT, name));
        cache.store (function, std::memory_order_release);
    }
    return function;
}

std::atomic<MutexFunction> libcLock { nullptr };
std::atomic<MutexFunction> libcTryLock { nullptr };

void noteLock() noexcept
{
    if (auto* tally = activeTally)
        ++tally->locks;
}
} // namespace

extern "C"
{
    // Size 0 is passed on unchanged, unlike in operator new.
    void* malloc (std::size_t size) noexcept
    {
        noteAllocation (size, false);
        return noteAcquired (__libc_malloc (size));
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        // Tallied as the product, e.g. 4 elements of 8 bytes count 32.
        noteAllocation (count * size, false);
        return noteAcquired (__libc_calloc (count, size));
    }

    void* realloc (void* pointer, std::size_t size) noexcept
    {
        // A move to a new block: the old one counts as released.
        noteAllocation (size, false);
        // The old block is noted while its usable size is still readable; a null pointer counts as
        // an allocation only.
        noteRelease (pointer);
        return noteAcquired (__libc_realloc (pointer, size));
    }

    void free (void* pointer) noexcept
    {
        // free(nullptr) counts nothing.
        noteRelease (pointer);
        __libc_free (pointer);
    }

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
