#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rawhost
{
// The one lock a host like Ardour holds around every call it makes into the
// plug-in's controller, which its callbacks take as well. It is not
// recursive, as Ardour's is not, but it never hangs a test: a thread that
// asks for it while it already holds it (the plug-in calling back into the
// host from inside the host's own call) and a wait longer than the timeout
// are recorded as failures and the caller goes on without it.
//
// Any thread may lock; failures() may be read from any thread.
class HostLock
{
public:
    explicit HostLock (std::chrono::milliseconds timeoutIn = std::chrono::seconds (5)) : timeout (timeoutIn) {}

    // Holds the lock for a scope, for the named call; false when it was not
    // obtained (the failure is recorded).
    class Scope
    {
    public:
        Scope (HostLock& owner, const char* what) : lock (owner), held (owner.acquire (what)) {}
        ~Scope()
        {
            if (held)
                lock.releaseLock();
        }

        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

        explicit operator bool() const noexcept { return held; }

    private:
        HostLock& lock;
        const bool held;
    };

    // Adds a failure that is not about the lock (a call the plug-in should
    // not have made, say).
    void recordFailure (std::string text);

    std::vector<std::string> failures() const;

private:
    bool acquire (const char* what);
    void releaseLock();

    const std::chrono::milliseconds timeout;
    // A flag under a mutex with a condition to wait on, rather than a timed
    // mutex: libstdc++'s timed wait on one goes through
    // pthread_mutex_clocklock, which ThreadSanitizer does not follow, so
    // every release would look like the unlock of a mutex nobody held.
    std::mutex stateMutex;
    std::condition_variable released;
    bool taken = false;
    std::atomic<std::thread::id> holder {};
    std::atomic<const char*> heldFor { "" };

    mutable std::mutex failuresMutex;
    std::vector<std::string> recorded;
};
} // namespace rawhost
