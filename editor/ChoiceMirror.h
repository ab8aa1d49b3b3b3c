#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps a choice box without a parameter attachment (the preset box, the
// vary-rate box) in step with the value behind it, which the processor may
// also change by itself (a host's program change, a preset's or a restored
// state's vary rate), without ever setting the box over the musician's choice.
//
// JUCE tells a box's onChange of a choice by an asynchronous message (its
// popup does, and so does a selection with sendNotificationAsync), and setting
// the box again without notification does not withdraw that message: had the
// box been set back in between, onChange would read the old value. So the box
// is written only when the value behind it has changed since the last look,
// and never while it shows a choice that has not been taken yet. Values are
// the box's item ids. Message thread only.
class ChoiceMirror
{
public:
    explicit ChoiceMirror (juce::ComboBox& boxToMirror) : box (boxToMirror) {}

    // The value behind the box is id, and the box shows it from now on: at
    // the start, and once a choice has been taken.
    void show (int id);

    // Shows the value behind the box when it changed since the last look and
    // no choice is on its way; true when the box's selection changed.
    bool follow (int id);

    // True while the box shows a choice that has not been taken.
    bool holdsChoice() const { return box.getSelectedId() != shownId; }

private:
    juce::ComboBox& box;
    int seenId = 0; // the value behind the box at the last look
    int shownId = 0; // what the box showed when it was last set or its choice taken

    JUCE_DECLARE_NON_COPYABLE (ChoiceMirror)
};
