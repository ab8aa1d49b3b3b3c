/*
 * Implements a host run loop for Linux plug-ins: handlers register file descriptors and timers
 * under one mutex, and turn() waits for and dispatches one round of events. turn() copies the
 * descriptor list and polls it without the lock, for at most the caller's limit or until the next
 * timer falls due. It then calls the ready descriptor handlers, then the due timer handlers. Each
 * registration holds one reference on its handler until unregistering; during a call the handler
 * holds an extra reference and is called only if it is still registered at that moment.
 */
#include "tests/rawhost/RunLoop.h"

#include <poll.h>

#include <algorithm>
#include <cstring>

namespace rawhost
{
using namespace Steinberg;

// Handlers still registered are let go without a call: their module may be
// unloaded by now. A test sees them through descriptors() and timers().
RunLoop::~RunLoop() = default;

void RunLoop::turn (std::chrono::milliseconds longest)
{
    std::vector<Descriptor> watched;
    auto wait = longest;
    {
        const std::scoped_lock guard (mutex);
        // A snapshot, so that poll and the handler calls proceed while other threads register or
        // unregister.
        watched = descriptorList;
        const auto now = Clock::now();
        // Time to each due is rounded up to whole milliseconds and floored at zero. An overdue
        // timer makes poll return at once, and one due in 0.2 ms waits 1 ms rather than waking
        // early.
        for (const auto& t : timerList)
            wait = std::min (wait,
                             std::chrono::ceil<std::chrono::milliseconds> (std::max (t.due - now, Clock::duration())));
    }

    // polled[i] matches watched[i] by position, which the dispatch loop below relies on.
    std::vector<pollfd> polled;
    for (const auto& d : watched)
        polled.push_back ({ d.fd, POLLIN, 0 });
    ::poll (polled.data(), (nfds_t) polled.size(), (int) std::max<long long> (0, wait.count()));

    // A handler's call may unregister itself or another: each is called only
    // while it is still registered, and held meanwhile.
    for (size_t i = 0; i < watched.size(); ++i)
    {
        // Hangup and error wake the handler too, not only readable data.
        if ((polled[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            continue;
        {
            const std::scoped_lock guard (mutex);
            // A handler unregistered by an earlier call in this turn is skipped; the check matches
            // handler and descriptor together.
            if (! isRegistered (watched[i]))
                continue;
            // Keeps the handler alive across the call made outside the mutex, even if it
            // unregisters itself.
            watched[i].handler->addRef();
        }
        watched[i].handler->onFDIsSet (watched[i].fd);
        watched[i].handler->release();
    }

    std::vector<Linux::ITimerHandler*> dueTimers;
    {
        const std::scoped_lock guard (mutex);
        const auto now = Clock::now();
        for (auto& t : timerList)
            if (t.due <= now)
            {
                // Rescheduled from now rather than from the old due time, so a late turn fires a
                // timer once instead of catching up. A 10 ms timer due at 100 and checked at 135
                // is next due at 145.
                t.due = now + t.interval;
                dueTimers.push_back (t.handler);
            }
    }
    // Only timers found due by the check above fire, after all descriptor handlers.
    for (auto* handler : dueTimers)
    {
        {
            const std::scoped_lock guard (mutex);
            if (! isRegistered (handler))
                continue;
            handler->addRef();
        }
        handler->onTimer();
        handler->release();
    }
}

int RunLoop::descriptors() const
{
    const std::scoped_lock guard (mutex);
    return (int) descriptorList.size();
}

int RunLoop::timers() const
{
    const std::scoped_lock guard (mutex);
    return (int) timerList.size();
}

tresult RunLoop::queryInterface (const TUID wanted, void** object)
{
    if (std::memcmp (wanted, Linux::IRunLoop_iid, sizeof (TUID)) == 0
        || std::memcmp (wanted, FUnknown_iid, sizeof (TUID)) == 0)
    {
        // The returned pointer carries a reference for the caller.
        addRef();
        *object = static_cast<Linux::IRunLoop*> (this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

tresult RunLoop::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    // Null handlers and negative descriptors are refused.
    if (handler == nullptr || fd < 0)
        return kInvalidArgument;
    const std::scoped_lock guard (mutex);
    // One handler may watch several descriptors; only a repeated handler and descriptor pair is
    // refused.
    if (isRegistered (Descriptor { handler, fd }))
        return kResultFalse;
    // Held for as long as the registration lasts.
    handler->addRef();
    descriptorList.push_back ({ handler, fd });
    return kResultOk;
}

tresult RunLoop::unregisterEventHandler (Linux::IEventHandler* handler)
{
    std::vector<Descriptor> removed;
    {
        const std::scoped_lock guard (mutex);
        // Removes every descriptor of the handler at once, keeping the others in registration
        // order; each removed entry gives back the reference its registration took.
        const auto end = std::stable_partition (descriptorList.begin(), descriptorList.end(),
                                                [handler] (const Descriptor& d) { return d.handler != handler; });
        removed.assign (end, descriptorList.end());
        descriptorList.erase (end, descriptorList.end());
    }
    // Released outside the mutex: the last reference may run the handler's destructor.
    for (auto& d : removed)
        d.handler->release();
    // kResultFalse when the handler watched nothing.
    return removed.empty() ? kResultFalse : kResultOk;
}

tresult RunLoop::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    if (handler == nullptr || milliseconds == 0)
        return kInvalidArgument;
    const std::scoped_lock guard (mutex);
    // One timer per handler: a second registration is refused rather than changing the interval.
    if (isRegistered (handler))
        return kResultFalse;
    handler->addRef();
    // Intervals are capped at one hour (3,600,000 ms), and the first firing is due one interval
    // from now.
    const auto interval = std::chrono::milliseconds (std::min<Linux::TimerInterval> (milliseconds, 60 * 60 * 1000));
    timerList.push_back ({ handler, interval, Clock::now() + interval });
    return kResultOk;
}

tresult RunLoop::unregisterTimer (Linux::ITimerHandler* handler)
{
    bool found = false;
    {
        const std::scoped_lock guard (mutex);
        const auto end = std::remove_if (timerList.begin(), timerList.end(),
                                         [handler] (const Timer& t) { return t.handler == handler; });
        // registerTimer allows one entry per handler, so at most one reference is given back,
        // outside the mutex.
        found = end != timerList.end();
        timerList.erase (end, timerList.end());
    }
    if (found)
        handler->release();
    return found ? kResultOk : kResultFalse;
}

bool RunLoop::isRegistered (const Descriptor& d) const
{
    return std::any_of (descriptorList.begin(), descriptorList.end(),
                        [&d] (const Descriptor& r) { return r.handler == d.handler && r.fd == d.fd; });
}

bool RunLoop::isRegistered (const Linux::ITimerHandler* handler) const
{
    return std::any_of (timerList.begin(), timerList.end(),
                        [handler] (const Timer& t) { return t.handler == handler; });
}
} // namespace rawhost
