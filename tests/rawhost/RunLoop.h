#pragma once

#include <pluginterfaces/gui/iplugview.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

namespace rawhost
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// The run loop a Linux host offers a plug-in's editor (Steinberg::Linux::
// IRunLoop): the plug-in registers file descriptors and timers, and the
// host's main thread calls onFDIsSet when a descriptor is readable and
// onTimer when a timer falls due. No lock of the host is held around those
// calls, as Ardour's run loop holds none.
//
// Handlers may be registered and unregistered from any thread, also from
// inside a handler's own call; turn() runs on the host's main thread only.
// Each registered handler is held with a reference until it is unregistered;
// the loop must outlive the plug-in's view.
class RunLoop : public Steinberg::Linux::IRunLoop
{
public:
    RunLoop() = default;
    virtual ~RunLoop();

    RunLoop (const RunLoop&) = delete;
    RunLoop& operator= (const RunLoop&) = delete;

    // Waits at most the given time for a registered descriptor to become
    // readable or the next timer to fall due, then calls every handler that
    // is ready, once.
    void turn (std::chrono::milliseconds longest);

    // How many descriptors and timers are registered now.
    int descriptors() const;
    int timers() const;

    // FUnknown, for IRunLoop alone.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }
    Steinberg::uint32 PLUGIN_API release() override { return --references; }

    // IRunLoop
    Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                        Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
                                                 Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override;

private:
    using Clock = std::chrono::steady_clock;

    struct Descriptor
    {
        Steinberg::Linux::IEventHandler* handler;
        int fd;
    };

    struct Timer
    {
        Steinberg::Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        Clock::time_point due;
    };

    // Under the mutex: whether that pair or timer is still registered.
    bool isRegistered (const Descriptor& d) const;
    bool isRegistered (const Steinberg::Linux::ITimerHandler* handler) const;

    mutable std::mutex mutex;
    std::vector<Descriptor> descriptorList;
    std::vector<Timer> timerList;
    std::atomic<Steinberg::uint32> references { 0 };
};
#pragma GCC diagnostic pop
} // namespace rawhost
