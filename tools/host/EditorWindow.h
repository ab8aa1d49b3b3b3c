#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A hosted plug-in's editor in a top-level window of its own, as a DAW shows
// it. The window follows the editor's size. Message thread only; the
// instance must outlive the window.
class EditorWindow : public juce::DocumentWindow
{
public:
    explicit EditorWindow (juce::AudioProcessor& instance, juce::Point<int> topLeft = { 40, 40 });
    ~EditorWindow() override;

    // False when the plug-in gave no editor.
    bool isOpen() const noexcept { return editor != nullptr; }
    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

    // Asks the editor for a size, as a host's resize does, and returns the
    // size the editor took once it has answered and painted it.
    juce::Rectangle<int> resizeEditor (int width, int height);

    // Turns the message loop so the editor paints and its timers run.
    static void settle (int milliseconds);

    // The window's pixels as the display shows them; null with a message when
    // they cannot be read.
    juce::Image capture (juce::String& error);

    // Waits until the plug-in has painted all of its window: it paints in a
    // window of its own, a little after the host's window appears or takes a
    // new size.
    bool waitUntilPainted (int timeoutMs = 3000);

    void closeButtonPressed() override {}

private:
    // The window's pixels are the editor's size and painted all over.
    bool showsEditorAllOver();

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// The smallest and largest scale a screenshot may ask for, of the editor's own size.
constexpr double smallestShotScale = 0.6, largestShotScale = 2.5;

// Opens the instance's editor in a window at scale times its own size, lets
// it paint, and returns the window's pixels; null with a message on failure.
juce::Image screenshotEditor (juce::AudioProcessor& instance, double scale, juce::String& error);
