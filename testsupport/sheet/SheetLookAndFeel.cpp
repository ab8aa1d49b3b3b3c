/*
 * Each helper draws one row of the sheet at a design-unit y, with columns from column (i) and
 * captions 14 units above the controls. States a component can show by itself go through s.place.
 * Hovered, pressed and focused looks instead follow the same steps: the component is added to
 * s.host and sized in pixels with s.unit, its look is read and the flags are overridden, then the
 * qv painters draw it inside s.at before it is removed again. lookAndFeelControls lays the dark
 * bands first, then calls each helper with its row.
 */
#include "testsupport/sheet/ToolkitSheet.h"

#include "toolkit/knob/KnobWithLabel.h"
#include "toolkit/lookandfeel/ButtonPainter.h"
#include "toolkit/lookandfeel/ComboBoxPainter.h"
#include "toolkit/lookandfeel/SliderPainter.h"
#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/theme/Theme.h"

// Every control the look-and-feels paint, in each of its states, on the
// light panel and on the dark header colour: controls k times as large, the
// layout look-and-feel's scale set to k, as the editor does on a resize.
namespace sheet
{
namespace
{
constexpr int col0 = 150, colStep = 100;
// Column i starts at 150 + 100 * i units; column (4) is 550.
int column (int i) { return col0 + i * colStep; }

void textButtons (Stage& s, int y, bool onDark)
{
    // One caption with its JUCE button state, toggle state, lit property, enabled flag and whether
    // focus is painted.
    struct State
    {
        const char* name;
        juce::Button::ButtonState state;
        bool toggled, lit, enabled, focused;
    };
    const State states[] = {
        { "rest", juce::Button::buttonNormal, false, false, true, false },
        { "over", juce::Button::buttonOver, false, false, true, false },
        { "down", juce::Button::buttonDown, false, false, true, false },
        { "on", juce::Button::buttonNormal, true, false, true, false },
        { "on, over", juce::Button::buttonOver, true, false, true, false },
        { "lit", juce::Button::buttonNormal, false, true, true, false },
        { "disabled", juce::Button::buttonNormal, false, false, false, false },
        { "disabled on", juce::Button::buttonNormal, true, false, false, false },
        { "focused", juce::Button::buttonNormal, false, false, true, true },
    };

    s.title (y, onDark ? "Text button, dark" : "Text button");
    for (int i = 0; i < (int) std::size (states); ++i)
    {
        const auto& st = states[i];
        if (onDark && st.focused)
            continue; // a dark button draws no focus ring

        s.caption (column (i), y - 14, st.name);
        juce::TextButton button (i == 0 ? "LOCK" : "Lock");
        button.setToggleState (st.toggled, juce::dontSendNotification);
        button.getProperties().set (qv::property::lit, st.lit);
        button.setEnabled (st.enabled);
        button.setState (st.state);

        if (st.focused)
        {
            // The button is sized in pixels, so at k = 2 the painter sees 160 x 48.
            s.host.addAndMakeVisible (button);
            button.setBounds (0, 0, s.unit (80), s.unit (24));
            auto look = qv::readTextButtonLook (button, false, false);
            // The button is never given keyboard focus, so focus is set on the look directly.
            look.focused = true;
            s.at (column (i), y, 80, 24,
                  [&] (juce::Graphics& g)
                  {
                      qv::paintTextButtonBackground (g, (float) button.getWidth(), (float) button.getHeight(),
                                                     button.findColour (juce::TextButton::buttonColourId), look);
                      // The look-and-feel draws the label on top of the painted background, as it
                      // would for a real button.
                      s.lf.drawButtonText (g, button, false, false);
                  });
            // Removed so the host is left without children between states.
            s.host.removeChildComponent (&button);
            continue;
        }

        s.place (button, column (i), y, 80, 24, onDark);
    }
}

void segments (Stage& s, int y)
{
    s.title (y, "Segments, chevrons");
    const char* names[] = { "1/4", "1/8", "1/16" };
    for (int i = 0; i < 3; ++i)
    {
        juce::TextButton button (names[i]);
        // The first button connects only on the right, the middle one on both sides and the last
        // only on the left, making one joined strip.
        button.setConnectedEdges ((i > 0 ? juce::Button::ConnectedOnLeft : 0)
                                  | (i < 2 ? juce::Button::ConnectedOnRight : 0));
        button.setToggleState (i == 1, juce::dontSendNotification);
        s.place (button, column (0) + i * 50, y, 50, 24);
    }
    s.caption (column (0), y - 14, "connected, middle on");

    for (int i = 0; i < 3; ++i)
    {
        juce::TextButton button (names[i]);
        button.setConnectedEdges ((i > 0 ? juce::Button::ConnectedOnLeft : 0)
                                  | (i < 2 ? juce::Button::ConnectedOnRight : 0));
        button.getProperties().set (qv::property::lit, i == 2);
        button.getProperties().set (qv::property::compactChoice, true);
        // The first compact segment is forced to the over state and the last is lit, so one strip
        // shows both looks.
        button.setState (i == 0 ? juce::Button::buttonOver : juce::Button::buttonNormal);
        // The compact segments are 36 x 16 units with no gap between them, and sit 4 units down to
        // centre them in the 24-unit row.
        s.place (button, column (2) - 20 + i * 36, y + 4, 36, 16);
    }
    s.caption (column (2) - 20, y - 14, "compact, over, lit");

    const char* chevrons[] = { "<", ">" };
    for (int i = 0; i < 2; ++i)
    {
        juce::TextButton button (chevrons[i]);
        s.place (button, column (4) - 20 + i * 30, y, 24, 24);
    }
    s.caption (column (4) - 20, y - 14, "chevrons");

    juce::TextButton custom ("Custom");
    // Sets the off colour through buttonColourId and the on colour through buttonOnColourId, to
    // show that the painters follow a button's own colours.
    custom.setColour (juce::TextButton::buttonColourId, qv::theme::sectionColour (1).darker (0.6f));
    s.place (custom, column (6), y, 80, 24);
    juce::TextButton customOn ("Custom on");
    customOn.setColour (juce::TextButton::buttonOnColourId, qv::theme::sectionColour (2));
    customOn.setToggleState (true, juce::dontSendNotification);
    s.place (customOn, column (7), y, 80, 24);
    s.caption (column (6), y - 14, "own colours");
}

void toggles (Stage& s, int y)
{
    struct State
    {
        const char* name;
        bool toggled, over, enabled, focused;
        const char* text;
    };
    const State states[] = {
        { "off", false, false, true, false, "Sync" },       { "off, over", false, true, true, false, "Sync" },
        { "on", true, false, true, false, "Sync" },         { "on, over", true, true, true, false, "Sync" },
        { "disabled", false, false, false, false, "Sync" }, { "disabled on", true, false, false, false, "Sync" },
        { "no text", true, false, true, false, "" },        { "focused", false, false, true, true, "Sync" },
    };

    s.title (y, "Toggle switch");
    for (int i = 0; i < (int) std::size (states); ++i)
    {
        const auto& st = states[i];
        s.caption (column (i), y - 14, st.name);
        juce::ToggleButton button (st.text);
        button.setToggleState (st.toggled, juce::dontSendNotification);
        button.setEnabled (st.enabled);
        button.setState (st.over ? juce::Button::buttonOver : juce::Button::buttonNormal);

        if (st.focused)
        {
            s.host.addAndMakeVisible (button);
            // The same steps as the focused text button, at the toggle's 90 x 22 size.
            button.setBounds (0, 0, s.unit (90), s.unit (22));
            auto look = qv::readToggleSwitchLook (button, false);
            look.focused = true;
            s.at (column (i), y, 90, 22,
                  [&] (juce::Graphics& g)
                  {
                      qv::paintToggleSwitch (g, (float) button.getWidth(), (float) button.getHeight(), look);
                      s.lf.drawToggleButton (g, button, false, false);
                  });
            s.host.removeChildComponent (&button);
            continue;
        }

        s.place (button, column (i), y, 90, 22);
    }
}

void comboBoxes (Stage& s, int y, bool onDark)
{
    struct State
    {
        const char* name;
        bool over, down, enabled, focused;
        int width;
    };
    const State states[] = {
        { "rest", false, false, true, false, 90 },   { "over", true, false, true, false, 90 },
        { "down", false, true, true, false, 90 },    { "disabled", false, false, false, false, 90 },
        { "focused", false, false, true, true, 90 }, { "narrow", false, false, true, false, 50 },
    };

    s.title (y, onDark ? "Combo box, dark" : "Combo box");
    for (int i = 0; i < (int) std::size (states); ++i)
    {
        const auto& st = states[i];
        s.caption (column (i), y - 14, st.name);
        juce::ComboBox box;
        box.addItem ("1/16", 1);
        box.addItem ("1/8", 2);
        box.setSelectedId (1, juce::dontSendNotification);
        box.setEnabled (st.enabled);

        // Only rest, disabled and narrow take this path; over, down and focused are painted from
        // the look.
        if (! st.over && ! st.down && ! st.focused)
        {
            s.place (box, column (i), y, st.width, 24, onDark);
            continue;
        }

        // Mouse and focus looks, painted from the look with the box's own label on top.
        s.host.addAndMakeVisible (box);
        box.setBounds (0, 0, s.unit ((float) st.width), s.unit (24));
        // This path doesn't go through s.place, so the dark flag is set on the box's properties
        // before its look is read.
        box.getProperties().set (qv::property::onDark, onDark);
        // down is passed when reading the look; hovered and focused are set on the look
        // afterwards.
        auto look = qv::readComboBoxLook (box, st.down);
        look.hovered = st.over;
        look.focused = st.focused;
        s.at (column (i), y, (float) st.width, 24,
              [&] (juce::Graphics& g)
              {
                  qv::paintComboBox (g, (float) box.getWidth(), (float) box.getHeight(), look);
                  // Child 0 is taken as the box's label. If it isn't a Label, only the painted
                  // ground shows.
                  if (auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0)))
                  {
                      // The saved state puts the origin back after the label is drawn at its own
                      // position.
                      juce::Graphics::ScopedSaveState save (g);
                      g.setOrigin (label->getPosition());
                      label->paintEntireComponent (g, false);
                  }
              });
        s.host.removeChildComponent (&box);
    }

    // The preset-name box appears only on the light row.
    if (! onDark)
    {
        juce::ComboBox preset;
        preset.addItem ("Everyday Chop", 1);
        preset.setSelectedId (1, juce::dontSendNotification);
        preset.getProperties().set (qv::property::presetName, true);
        s.caption (column (6), y - 14, "preset name");
        s.place (preset, column (6), y, 180, 24);
    }
}

void linearSliders (Stage& s, int y)
{
    struct State
    {
        const char* name;
        double minimum, value;
        bool over, enabled, focused;
    };
    const State states[] = {
        { "rest", 0.0, 0.3, false, true, false },      { "over", 0.0, 0.3, true, true, false },
        { "bipolar", -1.0, 0.4, false, true, false },  { "bipolar, below", -1.0, -0.6, false, true, false },
        { "disabled", 0.0, 0.6, false, false, false }, { "focused", 0.0, 0.6, false, true, true },
    };

    s.title (y, "Linear slider");
    for (int i = 0; i < (int) std::size (states); ++i)
    {
        const auto& st = states[i];
        s.caption (column (i), y - 14, st.name);
        juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        // The bipolar rows start at -1, so the fill runs from the range's origin instead of its
        // left end.
        slider.setRange (st.minimum, 1.0);
        slider.setValue (st.value, juce::dontSendNotification);
        slider.setEnabled (st.enabled);

        if (! st.over && ! st.focused)
        {
            s.place (slider, column (i), y, 90, 24);
            continue;
        }

        s.host.addAndMakeVisible (slider);
        slider.setBounds (0, 0, s.unit (90), s.unit (24));
        auto look = qv::readLinearSliderLook (slider);
        look.hovered = st.over;
        look.focused = st.focused;
        // The track is inset 6 units on each side: 6 + 78 + 6 = 90 units, scaled by k.
        const auto track = juce::Rectangle<float> (6.0f * s.k, 0.0f, 78.0f * s.k, 24.0f * s.k);
        // The thumb's x position in pixels: for "over" (0.3 on 0..1) it is 6k + 0.3 * 78k = 29.4k,
        // and for "focused" (0.6) it is 52.8k.
        const auto pos = track.getX() + (float) slider.valueToProportionOfLength (st.value) * track.getWidth();
        s.at (column (i), y, 90, 24,
              [&] (juce::Graphics& g)
              { qv::paintLinearSlider (g, track, pos, qv::linearSliderOrigin (slider, track), true, look); });
        s.host.removeChildComponent (&slider);
    }

    for (int i = 0; i < 3; ++i)
    {
        juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
        // The middle vertical slider is bipolar and the third is disabled.
        slider.setRange (i == 1 ? -1.0 : 0.0, 1.0);
        slider.setValue (0.5, juce::dontSendNotification);
        slider.setEnabled (i != 2);
        // The vertical sliders start 14 units above the row and are 90 tall, so they reach below
        // it.
        s.place (slider, column (6) + i * 30, y - 14, 24, 90);
    }
    s.caption (column (6) + 100, y, "vertical: rest,");
    s.caption (column (6) + 100, y + 12, "bipolar, disabled");
}

void barSliders (Stage& s, int y)
{
    s.title (y, "Bar slider");
    const struct
    {
        const char* name;
        bool onDark, enabled, ownColour;
    } states[] = {
        { "rest", false, true, false },
        { "disabled", false, false, false },
        { "own colour", false, true, true },
    };

    for (int i = 0; i < (int) std::size (states); ++i)
    {
        const auto& st = states[i];
        s.caption (column (i), y - 14, st.name);
        juce::Slider slider (juce::Slider::LinearBar, juce::Slider::TextBoxLeft);
        slider.setRange (0.0, 100.0, 1.0);
        slider.setValue (64.0, juce::dontSendNotification);
        slider.setTextValueSuffix (" %");
        slider.setEnabled (st.enabled);
        if (st.ownColour)
            slider.setColour (juce::Slider::trackColourId, qv::theme::sectionColour (1).withAlpha (0.6f));
        // Every entry has onDark false, so all three sit on the light panel.
        s.place (slider, column (i), y, 90, 22, st.onDark);
    }

    juce::Slider vertical (juce::Slider::LinearBarVertical, juce::Slider::NoTextBox);
    vertical.setRange (0.0, 1.0);
    vertical.setValue (0.7, juce::dontSendNotification);
    // Starts 20 units above the row and is 60 tall, placed 30 units right of its caption.
    s.place (vertical, column (3) + 30, y - 20, 22, 60);
    s.caption (column (3), y - 14, "vertical");
}

void darkBars (Stage& s, int y)
{
    s.title (y, "Bar slider, dark");
    for (int i = 0; i < 2; ++i)
    {
        juce::Slider slider (juce::Slider::LinearBar, juce::Slider::TextBoxLeft);
        slider.setRange (0.0, 100.0, 1.0);
        slider.setValue (40.0, juce::dontSendNotification);
        slider.setEnabled (i == 0);
        s.place (slider, column (i), y, 90, 22, true);
    }
    s.caption (column (0), y - 14, "rest");
    s.caption (column (1), y - 14, "disabled");

    s.caption (column (3), y - 14, "label on dark");
    juce::Label label ({}, "Header text");
    label.setFont (juce::Font (15.0f * s.k));
    // Placed with onDark true to show label text on the dark band.
    s.place (label, column (3), y, 120, 22, true);
}

void knobs (Stage& s, int y)
{
    s.title (y, "Rotary slider");
    const struct
    {
        const char* name;
        int role;
        int w, h;
        double value;
        bool enabled;
    } states[] = {
        { "no role, 120 x 80", -1, 120, 80, 0.35, true },
        { "large", 0, 60, 60, 0.7, true },
        { "medium", 1, 46, 46, 0.5, true },
        { "small", 2, 34, 34, 0.2, true },
        { "bipolar", 0, 60, 60, 0.75, true },
        { "disabled", 0, 60, 60, 0.5, false },
    };

    int x = column (0);
    for (const auto& st : states)
    {
        s.caption (x, y - 14, st.name);
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        // Only the "bipolar" entry has role 0 with value 0.75, so only it gets a -1..1 range; the
        // others use 0..1.
        slider.setRange (st.role == 0 && st.value == 0.75 ? -1.0 : 0.0, 1.0);
        slider.setValue (st.value, juce::dontSendNotification);
        slider.setEnabled (st.enabled);
        // A role of -1 writes no knobRole property, showing the slider without one.
        if (st.role >= 0)
            slider.getProperties().set (qv::property::knobRole, st.role);
        s.place (slider, x, y, st.w, st.h);
        // x advances by the width plus 40: 150, 310, 410, 496, 570 and 670.
        x += st.w + 40;
    }
}

void knobsWithLabels (Stage& s, int y)
{
    s.title (y, "Knob with label");
    int x = column (0);
    const struct
    {
        int role;
        const char* name;
        double value;
        bool enabled;
    } knobs[] = { { qv::KnobRole::large, "Feedback", 0.62, true },
                  { qv::KnobRole::medium, "Mix", 0.5, true },
                  { qv::KnobRole::small, "Chance", 0.25, true },
                  { qv::KnobRole::medium, "Smooth", 0.4, false } };

    for (const auto& k : knobs)
    {
        qv::KnobWithLabel knob (k.name, k.role);
        knob.slider.setRange (0.0, 100.0, 1.0);
        knob.slider.setTextValueSuffix (" %");
        knob.slider.setValue (k.value * 100.0, juce::dontSendNotification);
        // Disables the whole KnobWithLabel, not only its slider.
        knob.setEnabled (k.enabled);
        const auto geometry = qv::knobGeometry (k.role);
        // Each knob is placed 20 units above the row in its role's full cell, and the next starts
        // cellWidth + 20 further right.
        s.place (knob, x, y - 20, (int) geometry.cellWidth, (int) geometry.cellHeight);
        x += (int) geometry.cellWidth + 20;
    }
}

void labels (Stage& s, int y)
{
    s.title (y, "Labels");
    // The editor sizes its label fonts with the window.
    const auto font = juce::Font (15.0f * s.k);
    juce::Label plain ({}, "Slice length");
    plain.setFont (font);
    s.caption (column (0), y - 14, "label");
    s.place (plain, column (0), y, 100, 22);

    juce::Label disabled ({}, "Slice length");
    disabled.setFont (font);
    disabled.setEnabled (false);
    s.caption (column (1), y - 14, "disabled");
    s.place (disabled, column (1), y, 100, 22);

    juce::Slider value (juce::Slider::LinearHorizontal, juce::Slider::TextBoxLeft);
    value.setRange (0.0, 1.0, 0.01);
    value.setValue (0.42, juce::dontSendNotification);
    // The text box size is given in pixels, so it is scaled with s.unit like the fonts.
    value.setTextBoxStyle (juce::Slider::TextBoxLeft, false, s.unit (44), s.unit (20));
    s.caption (column (2), y - 14, "slider value text");
    s.place (value, column (2), y, 190, 22);
}

void popupMenu (Stage& s, int y)
{
    s.title (y, "Popup menu");
    const int w = 180, itemHeight = 24;
    const char* items[] = { "Everyday Chop", "Stutter", "Vocal Flip", "", "Chaos" };
    const int n = (int) std::size (items);

    s.caption (column (0), y - 14, "items");
    // Reserves n * 24 - 4 = 116 units of height for the painted menu.
    s.at (column (0), y, (float) w, (float) (n * itemHeight - 4),
          [&] (juce::Graphics& g)
          {
              // Four items of 24 and one separator of 12 make 108 units, and 4 units of padding
              // above and below give 116.
              const auto menuHeight = s.unit ((float) (n * itemHeight - 12 + 8));
              g.reduceClipRegion (0, 0, s.unit ((float) w), menuHeight);
              s.lf.drawPopupMenuBackground (g, s.unit ((float) w), menuHeight);
              int top = s.unit (4);
              for (int i = 0; i < n; ++i)
              {
                  const bool separator = juce::String (items[i]).isEmpty();
                  const auto h = s.unit (separator ? 12.0f : (float) itemHeight);
                  // In order these are the separator flag, active (false only for "Chaos"),
                  // highlighted ("Stutter"), ticked ("Everyday Chop") and no submenu, with no
                  // shortcut, icon or text colour.
                  s.lf.drawPopupMenuItem (g, { 0, top, s.unit ((float) w), h }, separator, i != 4, i == 1, i == 0,
                                          false, items[i], {}, nullptr, nullptr);
                  top += h;
              }
          });
    s.caption (column (0) + w + 10, y, "ticked, highlighted, separator, disabled");
}

// An alert window needs a display to be built, so this draws what it shows
// from the look-and-feel's colours and fonts, with JUCE's corner and frame.
void alertWindow (Stage& s, int y)
{
    s.caption (column (5), y - 14, "alert window (colours and fonts)");
    // w and h are in pixels and size the drawing inside s.at.
    const auto w = s.unit (340), h = s.unit (120);
    s.at (column (5), y, 340, 120,
          [&] (juce::Graphics& g)
          {
              const juce::Rectangle<int> bounds (w, h);
              g.setColour (s.lf.findColour (juce::AlertWindow::outlineColourId));
              // The outline is drawn first and the fill is inset by one pixel over it. The corner
              // radius and stroke width stay unscaled by k.
              g.drawRoundedRectangle (bounds.toFloat(), 4.0f, 2.0f);
              g.setColour (s.lf.findColour (juce::AlertWindow::backgroundColourId));
              g.fillRoundedRectangle (bounds.reduced (1).toFloat(), 4.0f);

              g.setColour (s.lf.findColour (juce::AlertWindow::textColourId));
              // Text is inset 20 units across and 14 down. The title takes 22 units and the
              // message 36, fitted to at most 2 lines.
              auto text = bounds.reduced (s.unit (20), s.unit (14));
              g.setFont (s.lf.getAlertWindowTitleFont().withHeight (15.0f * s.k));
              g.drawText ("Export failed", text.removeFromTop (s.unit (22)), juce::Justification::centred);
              g.setFont (s.lf.getAlertWindowMessageFont().withHeight (12.5f * s.k));
              g.drawFittedText ("The slice could not be written to the temporary folder.",
                                text.removeFromTop (s.unit (36)), juce::Justification::centred, 2);
          });

    juce::TextButton ok ("OK"), cancel ("Cancel");
    // The buttons are placed 80 units down, within the 120-unit window drawn above.
    s.place (ok, column (5) + 80, y + 80, 80, 24);
    s.place (cancel, column (5) + 180, y + 80, 80, 24);
}

} // namespace

Part lookAndFeelControls()
{
    Part part;
    part.title = "Look-and-feel controls";
    part.designWidth = 1060;
    part.designHeight = 1080;
    part.paint = [] (Stage& s)
    {
        // Each 56-unit band sits behind a row drawn on dark: the dark text buttons at 100, the
        // dark combo boxes at 300 and the dark bars at 590.
        for (const auto y : { 84.0f, 288.0f, 568.0f })
            s.darkBand ({ 0.0f, y, 1060.0f, 56.0f });

        textButtons (s, 40, false);
        textButtons (s, 100, true);
        segments (s, 160);
        toggles (s, 220);
        // The dark combo box row sits at 252 + 48 = 300.
        comboBoxes (s, 252 + 48, true);
        comboBoxes (s, 360, false);
        linearSliders (s, 430);
        barSliders (s, 510);
        darkBars (s, 590);
        knobs (s, 660);
        knobsWithLabels (s, 780);
        labels (s, 900);
        popupMenu (s, 950);
        // Shares the popup menu's row; the alert starts at column (5) = 650, right of the menu and
        // its caption.
        alertWindow (s, 950);
    };
    return part;
}
} // namespace sheet
