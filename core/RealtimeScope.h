#pragma once

// Marks the calling thread as real-time for the lifetime of a guard, for the
// RealtimeSanitizer runtime, which then reports every allocation, lock and
// blocking call the thread makes inside it.
//
// The runtime's entry points are declared weak: in a normal host they do not
// exist, resolve to null and the guard does nothing but two null checks. A
// test host that links the runtime and exports its symbols gives them to the
// plug-in when it is loaded. The VST3 client opens a scope around the whole
// process call a host makes (cmake/OndrelVst3Client.cmake) and processBlock
// one of its own, for callers that reach it another way; scopes nest.
#if defined(__GNUC__) && ! defined(_WIN32)
extern "C"
{
    __attribute__ ((weak, visibility ("default"))) void __rtsan_realtime_enter();
    __attribute__ ((weak, visibility ("default"))) void __rtsan_realtime_exit();
}

class RealtimeScope
{
public:
    RealtimeScope() noexcept
    {
        if (__rtsan_realtime_enter != nullptr)
            __rtsan_realtime_enter();
    }

    ~RealtimeScope()
    {
        if (__rtsan_realtime_exit != nullptr)
            __rtsan_realtime_exit();
    }

    RealtimeScope (const RealtimeScope&) = delete;
    RealtimeScope& operator= (const RealtimeScope&) = delete;
};
#else
class RealtimeScope
{
public:
    RealtimeScope() noexcept {}
    RealtimeScope (const RealtimeScope&) = delete;
    RealtimeScope& operator= (const RealtimeScope&) = delete;
};
#endif
