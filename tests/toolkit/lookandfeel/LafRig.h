#pragma once

#include "tests/toolkit/lookandfeel/LafProbe.h"
#include "toolkit/lookandfeel/LookAndFeel.h"

// A parent component with the look-and-feel installed, so that controls
// added to it find the colour table as they do inside an editor.
struct LafRig
{
    LafRig()
    {
        parent.setLookAndFeel (&lf);
        parent.setSize (1000, 1000);
    }

    ~LafRig()
    {
        parent.removeAllChildren();
        parent.setLookAndFeel (nullptr);
    }

    void add (juce::Component& c, int width, int height, bool onDark = false)
    {
        parent.addAndMakeVisible (c);
        c.setBounds (0, 0, width, height);
        c.getProperties().set ("qvOnDark", onDark);
        // As when an editor installs its look-and-feel: controls made before
        // then remake their parts (a slider its text box) under it.
        c.sendLookAndFeelChange();
    }

    qv::LookAndFeel lf { juce::Colour (0xffa596d6) };
    juce::Component parent;
};
