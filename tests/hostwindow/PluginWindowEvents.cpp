/*
 * Finds the X window the plug-in placed inside a hosted editor and can send it a synthetic
 * ConfigureNotify. Both public functions search the editor's component tree for the first
 * XEmbedComponent and ask the X server for the children of its host window. They accept only a
 * single child as the plug-in's window. The sender opens an X connection of its own, which the
 * unique_ptr closes on every return.
 */
#include "tests/hostwindow/PluginWindowEvents.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <X11/Xlib.h>

#include <memory>

namespace hostwindow
{
namespace
{
juce::XEmbedComponent* findEmbedding (juce::Component& component)
{
    // Searches depth first in child order, and the first embedding found wins.
    for (auto* child : component.getChildren())
    {
        if (auto* embedding = dynamic_cast<juce::XEmbedComponent*> (child))
            return embedding;
        if (auto* inner = findEmbedding (*child))
            return inner;
    }
    return nullptr;
}

// The plug-in's window: the one child of the window the host embeds it in.
Window findPluginWindow (Display* display, Window embeddingWindow)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, embeddingWindow, &root, &parent, &children, &count) == 0)
        return 0;
    // Zero or several children both give 0. The child list is freed whenever the server returned
    // one.
    const auto found = count == 1 ? children[0] : Window (0);
    if (children != nullptr)
        XFree (children);
    return found;
}
} // namespace

unsigned long pluginWindowOf (juce::AudioProcessorEditor& hostedEditor, Display* display)
{
    auto* embedding = findEmbedding (hostedEditor);
    // Uses the caller's connection and returns 0 when the editor embeds nothing.
    return embedding != nullptr ? findPluginWindow (display, (Window) embedding->getHostWindowID()) : 0;
}

bool sendConfigureNotifyToPluginWindow (juce::AudioProcessorEditor& hostedEditor, juce::String& error)
{
    auto* embedding = findEmbedding (hostedEditor);
    if (embedding == nullptr)
    {
        error = "the hosted editor embeds no X window";
        return false;
    }

    std::unique_ptr<Display, int (*) (Display*)> display (XOpenDisplay (nullptr), XCloseDisplay);
    if (display == nullptr)
    {
        error = "cannot open the X display";
        return false;
    }

    const auto pluginWindow = findPluginWindow (display.get(), (Window) embedding->getHostWindowID());
    XWindowAttributes attributes {};
    // The window's present attributes supply the event's geometry, so the event reports the place
    // and size the window already has.
    if (pluginWindow == 0 || XGetWindowAttributes (display.get(), pluginWindow, &attributes) == 0)
    {
        error = "the plug-in's window is not in the host's embedding window";
        return false;
    }

    XEvent event {};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.display = display.get();
    event.xconfigure.event = pluginWindow;
    event.xconfigure.window = pluginWindow;
    event.xconfigure.x = attributes.x;
    event.xconfigure.y = attributes.y;
    event.xconfigure.width = attributes.width;
    event.xconfigure.height = attributes.height;
    event.xconfigure.border_width = attributes.border_width;

    // Every connection that listens to the window's structure gets it, the host's among them.
    if (XSendEvent (display.get(), pluginWindow, False, StructureNotifyMask, &event) == 0)
    {
        error = "the X server refused the event";
        return false;
    }
    // Once the server has answered, it has passed the event on.
    XSync (display.get(), False);
    return true;
}
} // namespace hostwindow
