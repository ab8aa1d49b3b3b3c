/*
 * Implements the host lock as a flag guarded by a mutex and a condition variable, keeping the
 * holding thread and call name in atomics for failure messages. acquire and releaseLock are
 * reached through Scope, which pairs them. Failures go into a separate list under their own mutex.
 */
#include "tests/rawhost/HostLock.h"

namespace rawhost
{
bool HostLock::acquire (const char* what)
{
    // Re-entry from the holding thread is caught before waiting, since the wait could only time
    // out.
    if (holder.load() == std::this_thread::get_id())
    {
        recordFailure (std::string (what) + " was called from inside the host's own call (" + heldFor.load()
                       + "): a host like Ardour deadlocks here");
        return false;
    }

    {
        std::unique_lock state (stateMutex);
        // The predicate absorbs spurious wakeups; once the timeout passes, the caller goes on
        // without the lock.
        if (! released.wait_for (state, timeout, [this] { return ! taken; }))
        {
            // Unlocked before recording, so the failures mutex is never taken under the state
            // mutex.
            state.unlock();
            recordFailure (std::string (what) + " waited more than " + std::to_string (timeout.count())
                           + " ms for the host's lock, held for " + heldFor.load());
            return false;
        }
        taken = true;
    }

    holder = std::this_thread::get_id();
    heldFor = what;
    return true;
}

void HostLock::releaseLock()
{
    // Cleared before the flag drops, so these stores cannot overwrite the next holder's values.
    heldFor = "";
    holder = std::thread::id();
    {
        const std::scoped_lock state (stateMutex);
        taken = false;
    }
    // One waiter is woken, since only one can take the flag.
    released.notify_one();
}

void HostLock::recordFailure (std::string text)
{
    const std::scoped_lock guard (failuresMutex);
    recorded.push_back (std::move (text));
}

std::vector<std::string> HostLock::failures() const
{
    const std::scoped_lock guard (failuresMutex);
    return recorded;
}
} // namespace rawhost
