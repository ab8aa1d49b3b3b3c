#include "tools/host/EditorWindow.h"

#include "common/messageloop/MessageLoop.h"
#include "tools/host/WindowCapture.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <cmath>

EditorWindow::EditorWindow (juce::AudioProcessor& instance, juce::Point<int> topLeft) :
    juce::DocumentWindow (instance.getName(), juce::Colours::black, 0, true)
{
    setUsingNativeTitleBar (true);
    editor.reset (instance.createEditorIfNeeded());
    if (editor == nullptr)
        return;

    setContentNonOwned (editor.get(), true);
    setTopLeftPosition (topLeft);
    setVisible (true);
    toFront (false);
    messageloop::pumpUntil ([this] { return isShowing() && getPeer() != nullptr; });
    settle (100);
}

namespace
{
// JUCE 7.0.5's XEmbedComponent, which holds the plug-in's own X window in the
// hosted editor, answers a ConfigureNotify of that window with a
// MessageManager::callAsync that captures its bare this. Deleted while such a
// call waits in the queue, it leaves the call to run on freed memory at the
// next turn of the loop. Detached from the plug-in's window it queues no more
// of them, and the ones already queued run while it still exists.
void runEmbeddingCallsBeforeDeletion (juce::Component& hostedEditor)
{
#if JUCE_LINUX || JUCE_BSD
    for (auto* child : hostedEditor.getChildren())
        if (auto* embedding = dynamic_cast<juce::XEmbedComponent*> (child))
            embedding->removeClient();
#else
    juce::ignoreUnused (hostedEditor);
#endif
    messageloop::runPostedMessages();
}
} // namespace

EditorWindow::~EditorWindow()
{
    clearContentComponent();
    if (editor != nullptr)
        runEmbeddingCallsBeforeDeletion (*editor);
    editor = nullptr;
}

namespace
{
// Whether the plug-in has painted the whole window: after a resize it paints
// its own window at the new size a while after the host's window has it, and
// until then part of the host's window shows only its background.
bool paintedAllOver (const juce::Image& picture)
{
    if (! picture.isValid())
        return false;
    const auto whole = picture.getBounds();
    for (const auto& quarter : { whole.withSize (whole.getWidth() / 2, whole.getHeight() / 2),
                                 whole.withTrimmedLeft (whole.getWidth() / 2).withHeight (whole.getHeight() / 2),
                                 whole.withTrimmedTop (whole.getHeight() / 2).withWidth (whole.getWidth() / 2),
                                 whole.withTrimmedLeft (whole.getWidth() / 2).withTrimmedTop (whole.getHeight() / 2) })
        if (! hasContent (picture.getClippedImage (quarter)))
            return false;
    return true;
}
} // namespace

juce::Rectangle<int> EditorWindow::resizeEditor (int width, int height)
{
    if (editor == nullptr)
        return {};

    // The plug-in answers in its own time, with a size of its own within its
    // limits: wait for the size to change (unless the answer is the size it
    // had), then until the size holds and the plug-in has painted all of it.
    const auto before = editor->getLocalBounds();
    editor->setSize (width, height);
    messageloop::pumpUntil ([this, before] { return editor->getLocalBounds() != before; }, 2000);
    auto last = editor->getLocalBounds();
    messageloop::pumpUntil (
        [this, &last]
        {
            const auto now = editor->getLocalBounds();
            const auto held = now == last;
            last = now;
            return held && showsEditorAllOver();
        },
        5000);
    return editor->getLocalBounds();
}

void EditorWindow::settle (int milliseconds) { messageloop::pumpFor (milliseconds); }

juce::Image EditorWindow::capture (juce::String& error)
{
    auto* peer = getPeer();
    if (peer == nullptr)
    {
        error = "the window is not on the screen";
        return {};
    }
    return captureWindow (*peer, error);
}

bool EditorWindow::waitUntilPainted (int timeoutMs)
{
    return messageloop::pumpUntil ([this] { return showsEditorAllOver(); }, timeoutMs);
}

bool EditorWindow::showsEditorAllOver()
{
    auto* peer = getPeer();
    if (peer == nullptr || editor == nullptr)
        return false;
    juce::String ignored;
    const auto picture = capture (ignored);
    // The window's own size lags behind a resize of the editor, and its old
    // pixels may look painted all over.
    const auto expected = editor->getLocalBounds().toDouble() * peer->getPlatformScaleFactor();
    return std::abs (picture.getWidth() - expected.getWidth()) <= 1.0
           && std::abs (picture.getHeight() - expected.getHeight()) <= 1.0 && paintedAllOver (picture);
}

juce::Image screenshotEditor (juce::AudioProcessor& instance, double scale, juce::String& error)
{
    EditorWindow window (instance);
    if (! window.isOpen())
    {
        error = "the plug-in has no editor";
        return {};
    }

    const auto natural = window.getEditor()->getLocalBounds();
    window.resizeEditor (juce::roundToInt (natural.getWidth() * scale), juce::roundToInt (natural.getHeight() * scale));

    // The plug-in's window at the new size painted all over, then long enough
    // for the editor's refresh timer to draw what it draws.
    if (! window.waitUntilPainted (10000))
    {
        error = "the plug-in did not paint its window";
        return {};
    }
    EditorWindow::settle (500);
    return window.capture (error);
}
