#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

// The real-time host suites prove nothing unless the runtime is really there
// and reachable from a loaded plug-in: these checks run first in the same
// binary.
extern "C"
{
    void __rtsan_realtime_enter();
    void __rtsan_realtime_exit();
}

TEST (RealtimeSanitizer, TheEntryPointsAreExportedToLoadedPlugIns)
{
    // A plug-in's weak references bind through the executable's dynamic
    // symbol table; without the export they would stay null.
    EXPECT_NE (dlsym (RTLD_DEFAULT, "__rtsan_realtime_enter"), nullptr);
    EXPECT_NE (dlsym (RTLD_DEFAULT, "__rtsan_realtime_exit"), nullptr);
}

TEST (RealtimeSanitizerDeathTest, AnAllocationInARealtimeScopeEndsTheRun)
{
    EXPECT_DEATH (
        {
            __rtsan_realtime_enter();
            auto* volatile memory = std::malloc (64);
            std::free (memory);
            __rtsan_realtime_exit();
        },
        "malloc");
}

TEST (RealtimeSanitizerDeathTest, ALockInARealtimeScopeEndsTheRun)
{
    EXPECT_DEATH (
        {
            static std::mutex mutex;
            __rtsan_realtime_enter();
            mutex.lock();
            mutex.unlock();
            __rtsan_realtime_exit();
        },
        "pthread_mutex_lock");
}

TEST (RealtimeSanitizer, OutsideARealtimeScopeEverythingIsAllowed)
{
    auto* memory = std::malloc (64);
    EXPECT_NE (memory, nullptr);
    std::free (memory);
}
