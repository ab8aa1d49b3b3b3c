#include "knob/KnobPainter.h"
#include "knob/ValueReadout.h"

#include "PaintTesting.h"

// Writes a sheet of knobs of every role and state at scales 1 and 2 for a
// person to look at, when ONDREL_PICTURES_DIR names a folder.
TEST (KnobPreview, WritesASheetOfKnobsForAPersonToLookAt)
{
    const auto folder = painttest::previewFolder();
    if (folder == juce::File())
        GTEST_SKIP() << "set ONDREL_PICTURES_DIR to write the sheet";

    struct Look
    {
        const char* name;
        float position;
        int preview;
        bool enabled;
        float vary;
    };
    const Look looks[] = {
        { "rest", 0.62f, 0, true, 0.0f },   { "hover", 0.35f, 1, true, 0.0f }, { "pressed", 0.8f, 2, true, 0.0f },
        { "focused", 0.5f, 3, true, 0.0f }, { "vary", 0.7f, 0, true, 0.18f },  { "disabled", 0.45f, 0, false, 0.1f },
        { "zero", 0.0f, 0, true, 0.0f },
    };

    for (const float scale : { 1.0f, 2.0f })
    {
        const int cellW = 112, cellH = 110;
        painttest::Canvas canvas (cellW * (int) std::size (looks), cellH * 3, scale, juce::Colour (0xff1d1c1f));

        for (int role = 0; role < 3; ++role)
        {
            const auto geometry = qv::knobGeometry (role);
            const auto s = 1.0f;
            for (size_t i = 0; i < std::size (looks); ++i)
            {
                const auto& look = looks[i];
                const auto x = (float) (cellW * (int) i) + (112.0f - geometry.cellWidth) / 2.0f;
                const auto y = (float) (cellH * role);
                const auto side = geometry.knobSize * s;

                qv::KnobState st;
                st.position = look.position;
                st.startAngle = -2.4f;
                st.endAngle = 2.4f;
                st.defaultPosition = 0.5f;
                st.atDefault = std::abs (look.position - 0.5f) < 0.001f;
                st.enabled = look.enabled;
                st.hovered = look.enabled && (look.preview == 1 || look.preview == 2);
                st.pressed = look.enabled && look.preview == 2;
                st.focused = look.preview == 3;
                st.varyRange = look.vary;
                st.varyLive = 0.4f;
                qv::drawKnob (canvas.g,
                              { x + (geometry.cellWidth - side) / 2.0f, y + geometry.knobTop * s, side, side }, st,
                              role);

                juce::Slider slider;
                slider.setRange (0.0, 100.0);
                slider.setValue (look.position * 100.0);
                slider.setEnabled (look.enabled);
                slider.getProperties().set ("qvKnobPreviewState", look.preview);
                const auto text = look.vary > 0.0f ? juce::String::fromUTF8 ("Vary \xc2\xb1")
                                                         + juce::String (juce::roundToInt (look.vary * 100.0f)) + " %"
                                                   : juce::String (juce::roundToInt (look.position * 100.0f)) + " %";
                qv::drawValueReadout (
                    canvas.g, { x, y + geometry.readoutTop * s, geometry.cellWidth, geometry.readoutHeight * s }, s,
                    slider, text, false);
            }
        }

        painttest::writePng (canvas.image, folder.getChildFile ("knobs@" + juce::String ((int) scale) + "x.png"));
    }
}
