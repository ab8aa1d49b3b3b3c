/*
 * Shows the controller's editor in an X11 window of the host's own and tears it down again, acting
 * as the view's frame throughout. open asks the host for the view, checks that it takes an X11
 * window ID, reads its size, makes a window of that size, sets this object as frame and attaches.
 * close undoes these steps in reverse. Between the two, waitUntil turns the shared run loop so the
 * plug-in's handlers run, and resizeView lets the plug-in resize the window.
 */
#include "tests/rawhost/HostEditor.h"

#include <cstring>

namespace rawhost
{
using namespace Steinberg;

// Closing here removes and releases a view still open before the window goes.
HostEditor::~HostEditor() { close(); }

bool HostEditor::open (int x, int y, std::string& error)
{
    view = host.createView (Vst::ViewType::kEditor);
    // Any early return after this point leaves view set, and close releases it later.
    if (view == nullptr)
    {
        error = "the controller made no editor view";
        return false;
    }
    if (view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
    {
        error = "the view does not take an X11 window";
        return false;
    }
    if (view->getSize (&firstSize) != kResultOk)
    {
        error = "the view gave no size";
        return false;
    }

    hostWindow = HostWindow::open (x, y, firstSize.getWidth(), firstSize.getHeight(), error);
    if (hostWindow == nullptr)
        return false;

    // The frame is set before attached, so the view can already ask it for the run loop or a
    // resize while attaching.
    view->setFrame (this);
    if (view->attached (reinterpret_cast<void*> (hostWindow->id()), kPlatformTypeX11EmbedWindowID) != kResultOk)
    {
        error = "the view refused the window";
        return false;
    }
    // Set only on success, so close calls removed just for a view that took the window.
    attached = true;
    return true;
}

void HostEditor::close()
{
    if (view != nullptr)
    {
        if (attached)
            view->removed();
        attached = false;
        // The frame is cleared before release, so the view keeps no pointer to this object.
        view->setFrame (nullptr);
        view->release();
        view = nullptr;
    }
    // The window closes only after the view has let go of it.
    hostWindow.reset();
}

bool HostEditor::waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        // Turns in slices of 10 ms, so the condition and the deadline are checked between them.
        loop.turn (std::chrono::milliseconds (10));
    }
    return true;
}

tresult HostEditor::queryInterface (const TUID wanted, void** object)
{
    if (std::memcmp (wanted, IPlugFrame_iid, sizeof (TUID)) == 0
        || std::memcmp (wanted, FUnknown_iid, sizeof (TUID)) == 0)
    {
        // Counted, but release only decrements and never deletes.
        addRef();
        *object = static_cast<IPlugFrame*> (this);
        return kResultOk;
    }
    if (std::memcmp (wanted, Linux::IRunLoop_iid, sizeof (TUID)) == 0)
        return loop.queryInterface (wanted, object);

    *object = nullptr;
    return kNoInterface;
}

tresult HostEditor::resizeView (IPlugView* resized, ViewRect* newSize)
{
    // Only the view this editor opened may resize, and only while its window exists.
    if (resized == nullptr || resized != view || newSize == nullptr || hostWindow == nullptr)
        return kInvalidArgument;
    hostWindow->resize (newSize->getWidth(), newSize->getHeight());
    return view->onSize (newSize);
}
} // namespace rawhost
