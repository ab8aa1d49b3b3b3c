#include "editor/ChoiceMirror.h"

void ChoiceMirror::show (int id)
{
    seenId = id;
    if (box.getSelectedId() != id)
        box.setSelectedId (id, juce::dontSendNotification);
    shownId = box.getSelectedId();
}

bool ChoiceMirror::follow (int id)
{
    if (id == seenId)
        return false;
    seenId = id;

    // The choice on its way is newer than the change behind the box: it is
    // taken when its message comes, and wins.
    if (holdsChoice())
        return false;

    const auto before = box.getSelectedId();
    box.setSelectedId (id, juce::dontSendNotification);
    shownId = box.getSelectedId();
    return shownId != before;
}
