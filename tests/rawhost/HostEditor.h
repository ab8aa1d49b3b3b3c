#pragma once

#include "tests/rawhost/HostWindow.h"
#include "tests/rawhost/LockingHost.h"
#include "tests/rawhost/RunLoop.h"

#include <pluginterfaces/gui/iplugview.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace rawhost
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// The controller's editor as a Linux host shows it: the view from the
// controller's createView ("editor"), made under the host's lock as every
// controller call is; this object as its IPlugFrame, which also answers
// Steinberg::Linux::IRunLoop with the host's run loop; the view attached to
// a plain top-level window of the host's own (X11EmbedWindowID) at the size
// the view asks for. The view's own calls (attached, onSize, removed) are
// made without the host's lock.
//
// Main thread only: the thread that turns the run loop, which becomes the
// plug-in's message thread once the view is attached. The object outlives
// the view; reference counts are kept but never delete it.
class HostEditor : public Steinberg::IPlugFrame
{
public:
    HostEditor (LockingHost& hostToUse, RunLoop& loopToUse) : host (hostToUse), loop (loopToUse) {}
    virtual ~HostEditor();

    HostEditor (const HostEditor&) = delete;
    HostEditor& operator= (const HostEditor&) = delete;

    // Makes the view and attaches it to a new window asked for at x, y;
    // false with the reason.
    bool open (int x, int y, std::string& error);

    // Removes the view, lets it go and closes the window.
    void close();

    // The size the view asked for at the start.
    Steinberg::ViewRect openedSize() const noexcept { return firstSize; }
    HostWindow* window() const noexcept { return hostWindow.get(); }

    // Turns the run loop until the condition holds; false when the timeout
    // passed first.
    bool waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout);

    // FUnknown: IPlugFrame, and IRunLoop through the host's run loop.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }
    Steinberg::uint32 PLUGIN_API release() override { return --references; }

    // IPlugFrame: the window takes the size, then the view is told it.
    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

private:
    LockingHost& host;
    RunLoop& loop;
    Steinberg::IPlugView* view = nullptr;
    bool attached = false;
    Steinberg::ViewRect firstSize {};
    std::unique_ptr<HostWindow> hostWindow;
    std::atomic<Steinberg::uint32> references { 0 };
};
#pragma GCC diagnostic pop
} // namespace rawhost
