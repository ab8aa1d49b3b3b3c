#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Xlib's connection type, as Xlib itself declares it.
typedef struct _XDisplay Display;

namespace hostwindow
{
// The plug-in's own X window inside the hosted editor, looked up through the
// given connection; 0 when the editor embeds none.
unsigned long pluginWindowOf (juce::AudioProcessorEditor& hostedEditor, Display* display);

// Tells the host, from an X connection of our own, that the plug-in's own
// window inside the hosted editor was configured, as the X server does when
// that window is moved or resized: a ConfigureNotify with the window's
// present geometry, which has reached the host's connection when this
// returns. False with a message when the editor embeds no plug-in window.
bool sendConfigureNotifyToPluginWindow (juce::AudioProcessorEditor& hostedEditor, juce::String& error);
} // namespace hostwindow
