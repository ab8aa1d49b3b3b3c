#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What a top-level window shows on the screen (the X display, or on Windows
// the desktop over the window's client area), child windows included: a
// hosted plug-in paints into its own embedded window, which no snapshot of
// the host's components can see. A null image with a message when the window
// cannot be read (not showing, or not wholly on the screen).
juce::Image captureWindow (juce::ComponentPeer& peer, juce::String& error);

// True when the picture has more than a few distinct colours: a hosted editor
// that has not painted yet shows only its host's black background.
bool hasContent (const juce::Image& picture);

// True when there is a screen to open windows on: an X display is named
// (DISPLAY is set and not empty); always on Windows.
bool hasDisplay();
