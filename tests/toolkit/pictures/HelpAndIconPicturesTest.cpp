#include "help/HelpBar.h"
#include "help/HelpText.h"
#include "widgets/IconButton.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// A picture of the help strip and of every icon in every state, to look at:
// written as help-and-icons@<k>x.png into the folder named by
// ONDREL_PICTURES_DIR, at scales 1 and 2.
struct Column
{
    const char* label;
    bool onDark, pill, toggled, disabled;
    juce::Button::ButtonState state;
};

const Column columns[] = {
    { "rest", false, false, false, false, juce::Button::buttonNormal },
    { "over", false, false, false, false, juce::Button::buttonOver },
    { "down", false, false, false, false, juce::Button::buttonDown },
    { "on", false, false, true, false, juce::Button::buttonNormal },
    { "off", false, false, false, true, juce::Button::buttonNormal },
    { "pill", false, true, false, false, juce::Button::buttonNormal },
    { "over", false, true, false, false, juce::Button::buttonOver },
    { "down", false, true, false, false, juce::Button::buttonDown },
    { "dark", true, false, false, false, juce::Button::buttonNormal },
    { "over", true, false, false, false, juce::Button::buttonOver },
    { "on", true, false, true, false, juce::Button::buttonNormal },
    { "off", true, false, false, true, juce::Button::buttonNormal },
};

void paintStrip (juce::Graphics& g, int y, float k, const juce::String& title, const juce::String& text, bool withValue)
{
    juce::Component editor, plain;
    juce::Slider slider;
    qv::HelpBar bar;
    const auto w = juce::roundToInt (824 * k), h = juce::roundToInt (26 * k);
    editor.setSize (w, h);
    editor.addAndMakeVisible (bar);
    editor.addAndMakeVisible (slider);
    editor.addAndMakeVisible (plain);
    bar.setBounds (0, 0, w, h);
    bar.scale = k;
    bar.idleText = "Tempo-synced auto slicer";

    slider.setRange (0.0, 0.95, 0.01);
    slider.setValue (0.25, juce::dontSendNotification);
    auto& under = withValue ? static_cast<juce::Component&> (slider) : plain;
    qv::setHelp (under, title, text);
    bar.findComponentUnderMouse = [&] { return title.isEmpty() ? &editor : &under; };
    bar.pollMouse();

    juce::Graphics::ScopedSaveState save (g);
    g.setOrigin (0, y);
    g.reduceClipRegion (bar.getLocalBounds());
    bar.paintEntireComponent (g, false);
}

juce::Image paintSheet (float k)
{
    const auto unit = [k] (float v) { return juce::roundToInt (v * k); };
    const auto cell = unit (40), button = unit (22), left = unit (120), top = unit (3 * 26 + 3 * 12 + 24);
    const auto width = std::max (unit (824), left + cell * (int) std::size (columns) + unit (12));
    const auto height = top + cell * qv::IconButton::numIcons + unit (12);

    juce::Image sheet (juce::Image::ARGB, width, height, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff1d1c1f)); // a panel: the light surface

    paintStrip (g, unit (12), k, {}, {}, false);
    paintStrip (g, unit (12 + 26 + 12), k, "Feedback", qv::helpTextFor ("Feedback"), true);
    paintStrip (g, unit (12 + 2 * (26 + 12)), k, "Vary rate",
                "How often the random range of each knob (Alt+drag on a knob) picks a new value, in time with the song",
                false);

    // The dark columns sit on the header's colour.
    const auto firstDark =
        (int) std::distance (std::begin (columns), std::find_if (std::begin (columns), std::end (columns),
                                                                 [] (const Column& c) { return c.onDark; }));
    g.setColour (juce::Colour (0xff0c0d10));
    g.fillRect (left + firstDark * cell, top - unit (20), width - left - firstDark * cell, height - top + unit (20));

    g.setFont (juce::Font (11.0f * k));
    g.setColour (juce::Colour (0xffa09689));

    for (size_t c = 0; c < std::size (columns); ++c)
        g.drawText (columns[c].label, left + (int) c * cell, top - unit (20), cell, unit (16),
                    juce::Justification::centred);

    const char* const names[] = { "arrow ccw",     "arrow cw",    "chevron up", "chevron down", "chevron left",
                                  "chevron right", "floppy disk", "dice",       "info",         "power",
                                  "folder",        "plus",        "cross" };

    for (int icon = 0; icon < qv::IconButton::numIcons; ++icon)
    {
        const auto y = top + icon * cell;
        g.setColour (juce::Colour (0xffa09689));
        g.drawText (names[icon], unit (12), y, left - unit (16), cell, juce::Justification::centredLeft);

        for (size_t c = 0; c < std::size (columns); ++c)
        {
            const auto& column = columns[c];
            juce::Component parent;
            qv::IconButton iconButton ("icon", (qv::IconButton::Icon) icon);
            parent.setSize (cell, cell);
            parent.addAndMakeVisible (iconButton);
            iconButton.setBounds ((cell - button) / 2, (cell - button) / 2, button, button);
            iconButton.getProperties().set ("qvOnDark", column.onDark);
            iconButton.getProperties().set ("qvIconPill", column.pill);
            iconButton.setToggleState (column.toggled, juce::dontSendNotification);
            iconButton.setEnabled (! column.disabled);
            iconButton.setState (column.state);

            juce::Graphics::ScopedSaveState save (g);
            g.setOrigin (left + (int) c * cell, y);
            parent.paintEntireComponent (g, false);
        }
    }

    return sheet;
}

TEST (HelpIconPictures, WriteSheets)
{
    const auto* dir = std::getenv ("ONDREL_PICTURES_DIR");

    if (dir == nullptr || *dir == 0)
        GTEST_SKIP() << "set ONDREL_PICTURES_DIR to write the pictures";

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (dir));
    ASSERT_TRUE (folder.createDirectory());

    for (const auto k : { 1.0f, 2.0f })
    {
        const auto file = folder.getChildFile ("help-and-icons@" + juce::String ((int) k) + "x.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (paintSheet (k), out));
    }
}
} // namespace
