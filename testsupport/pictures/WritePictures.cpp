/*
 * Builds a command-line program that paints pictures into juce::Image objects and saves each as a
 * PNG file in the folder named by its one argument. Pictures holds that folder and a failure flag,
 * and every writer hands its images to Pictures::write, which goes through sheet::writePng. The
 * slice strip and editor pictures use a real TesselProcessor and plant peaks and published status
 * through ProcessorProbe and EngineProbe, so they show a capture without any audio being
 * processed. A write that fails is reported and the program carries on; only the exit code records
 * it.
 */
#include "core/TesselProcessor.h"
#include "editor/SliceStrip.h"
#include "editor/TesselEditor.h"
#include "testsupport/EditorProbe.h"
#include "testsupport/EngineProbe.h"
#include "testsupport/ProcessorProbe.h"
#include "testsupport/sheet/PictureFiles.h"
#include "testsupport/sheet/ToolkitSheet.h"
#include "testsupport/stubs/StubProcessor.h"
#include "toolkit/knob/KnobPainter.h"
#include "toolkit/knob/KnobWithLabel.h"
#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/theme/Palette.h"
#include "toolkit/theme/Panels.h"
#include "vary/VaryModel.h"

#include <cmath>
#include <cstdio>

// Writes the pictures a person looks at while working on the painting: each
// part of the toolkit's sheet, the brand, knobs with their labels, the slice
// strip and the whole editor, at scales 1 and 2, as PNG files into one folder.
//   ondrel_pictures <folder>
// Nothing here is compared with anything: the references are the sheet test's.
namespace
{
class Pictures
{
public:
    explicit Pictures (juce::File folderToUse) : folder (std::move (folderToUse)) {}

    // Saves image as <name>.png in the folder; on failure prints the path and sets failed, but
    // returns normally so the remaining pictures are still written.
    void write (const juce::Image& image, const juce::String& name)
    {
        const auto file = folder.getChildFile (name + ".png");
        if (! sheet::writePng (image, file))
        {
            std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
            failed = true;
        }
    }

    // One part of the sheet alone, as <name>@1x.png and <name>@2x.png.
    void writePart (const sheet::Part& part, const juce::String& name)
    {
        // The same part is painted twice by sheet::paintPart, once at scale 1 and once at scale 2,
        // and each result is saved under its own suffix.
        for (const auto k : { 1, 2 })
            write (sheet::paintPart (part, (float) k).image, name + "@" + juce::String (k) + "x");
    }

    // Set by any failed write and never cleared; main turns it into exit code 1.
    bool failed = false;

private:
    juce::File folder;
};

void writeBrand (Pictures& pictures)
{
    // Large enough to see the mark's strands.
    juce::Image image (juce::Image::ARGB, 900, 200, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff0c0d10));
    // The mark fills the left box, and the lockup is right-justified in the box from x 340 to 880,
    // which leaves a 20-pixel margin on the 900-wide image.
    qv::theme::drawBrandMark (g, { 20.0f, 30.0f, 320.0f, 120.0f }, juce::Colour (0xffd9a679));
    qv::theme::drawBrandLockup (g, { 340.0f, 70.0f, 540.0f, 40.0f },
                                juce::Colour (0xfff3e7d8).withAlpha ((juce::uint8) 0xd1),
                                juce::Justification::centredRight);
    pictures.write (image, "brand");
}

// A processor with a single float parameter "amount" (0 to 1, default 0.5), giving each knob's
// vary::Model something to attach to.
class OneParameter final : public StubProcessor
{
public:
    OneParameter()
    {
        addParameter (new juce::AudioParameterFloat (juce::ParameterID { "amount", 1 }, "Amount", 0.0f, 1.0f, 0.5f));
    }
};

// The knob of each role with its name and plate, in a few states, in a row.
void writeKnobsWithLabels (Pictures& pictures)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        // The width fits the seven knobs placed below: four 112 wide, one 84 and two 64, so 448 +
        // 84 + 128 = 660 design pixels, or 1320 at scale 2. The height of 104 is the tallest knob.
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((112 * 4 + 84 + 64 * 2) * scale),
                           juce::roundToInt (104 * scale), true);
        image.clear (image.getBounds(), qv::theme::panelTop);
        juce::Graphics g (image);
        // Knobs are laid out in design pixels and this transform enlarges everything by scale.
        g.addTransform (juce::AffineTransform::scale (scale));

        float x = 0.0f;
        // Each call builds a fresh processor, model and knob, paints it with its left edge at x,
        // then advances x by the knob's width so the knobs sit side by side.
        const auto place = [&] (int role, int width, int height, int preview, double value, bool enabled)
        {
            OneParameter processor;
            qv::vary::Model model;
            model.attach (processor);
            qv::KnobWithLabel knob ("Dry/Wet", qv::KnobRole::large);
            knob.setRole (role);
            knob.slider.setRange (0.0, 100.0);
            knob.slider.textFromValueFunction = [] (double v) { return juce::String (v, 1) + " %"; };
            knob.setBounds (0, 0, width, height);
            knob.slider.setValue (value, juce::dontSendNotification);
            knob.slider.setEnabled (enabled);
            knob.slider.getProperties().set (qv::property::knobPreviewState, preview);
            // Only role-0 knobs in preview state 0 get a vary range: the first knob (value 42) and
            // the disabled one (value 60).
            if (preview == 0 && role == 0)
                knob.slider.getProperties().set (qv::property::varyRange, 0.15);

            // Restores the origin after each knob, so the setOrigin calls do not accumulate.
            juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (juce::Point<float> (x, 0.0f).toInt());
            auto& s = knob.slider;
            // The value as a fraction of the slider's travel, for example 42 on the 0 to 100 range
            // gives 0.42 with the default skew.
            const auto position = (float) s.valueToProportionOfLength (s.getValue());
            const auto rotary = s.getRotaryParameters();
            // drawKnob paints the dial from the slider's state and rotary angles; knob.paint then
            // draws the label and plate over it.
            qv::drawKnob (g, s.getBounds().toFloat(),
                          qv::readKnobState (s, position, rotary.startAngleRadians, rotary.endAngleRadians), role);
            knob.paint (g);
            x += (float) width;
        };

        place (0, 112, 104, 0, 42.0, true);
        place (0, 112, 104, 1, 73.0, true);
        place (0, 112, 104, 2, 0.0, true);
        place (0, 112, 104, 0, 60.0, false);
        place (1, 84, 90, 3, 25.0, true);
        place (2, 64, 60, 0, 50.0, true);
        place (2, 64, 60, 1, 88.0, true);
        pictures.write (image, "knobs-with-labels@" + juce::String ((int) scale) + "x");
    }
}

// Eight slices of decaying hits, the third playing, on the panel's colour.
void writeSliceStrip (Pictures& pictures)
{
    TesselProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    SliceStrip strip { processor };

    auto& engine = ProcessorProbe::engine (processor);
    for (int b = 0; b < EngineProbe::peakCount (engine); ++b)
    {
        // Each hit spans 16 peak entries. withinHit runs from 0 to 15/16, so the level falls from
        // 0.93 (0.08 + 0.85) to about 0.10 (0.85 * e^-3.75 is about 0.02). In every second run of
        // 32 entries the decaying part is scaled by 0.6.
        const auto withinHit = (float) (b % 16) / 16.0f;
        EngineProbe::peaks (engine)[b].store (0.08f
                                              + 0.85f * std::exp (-4.0f * withinHit) * (b % 64 < 32 ? 1.0f : 0.6f));
    }

    for (const float k : { 1.0f, 2.0f })
    {
        // 632 by 60 at scale 1, 1264 by 120 at scale 2.
        strip.setSize (juce::roundToInt (632 * k), juce::roundToInt (60 * k));
        strip.scale = k;
        // Publishes eight slices of 64 peak blocks each from capture start 0, with slice index 2
        // (the third) playing 40% of the way through.
        EngineProbe::set (engine.uiSliceCount, 8);
        EngineProbe::set (engine.uiSliceLength, 64 * CaptureStore::peakBlock);
        EngineProbe::set (engine.uiCaptureStart, 0);
        EngineProbe::set (engine.uiCurrentSlice, 2);
        EngineProbe::set (engine.uiProgress, 0.4f);
        // The strip is ticked after the status is planted, so the paint below follows it.
        strip.tick (0.0);

        // A 10-pixel margin on every side, filled with a dark colour; the origin moves in by 10 so
        // the strip lands inside the margin.
        juce::Image image (juce::Image::ARGB, strip.getWidth() + 20, strip.getHeight() + 20, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff1d1c1f));
        g.setOrigin (10, 10);
        strip.paintEntireComponent (g, false);
        pictures.write (image, "slice-strip@" + juce::String ((int) k) + "x");
    }
}

// The whole window with two effects lit and the third slice playing.
void writeEditor (Pictures& pictures)
{
    TesselProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    TesselEditor editor (processor);

    // Lights the stretch and tape effects by ORing their flag bits, then plants the playing slice
    // and its progress. refresh runs the editor's timer work once so the editor takes all three
    // up.
    EngineProbe::set (ProcessorProbe::engine (processor).uiFxFlags, fxFlag (fxStretch) | fxFlag (fxTape));
    EngineProbe::set (ProcessorProbe::engine (processor).uiCurrentSlice, 2);
    EngineProbe::set (ProcessorProbe::engine (processor).uiProgress, 0.4f);
    EditorProbe::refresh (editor);

    for (const int k : { 1, 2 })
    {
        // 824 by 456 at scale 1, 1648 by 912 at scale 2.
        editor.setSize (824 * k, 456 * k);
        EditorProbe::sliceStrip (editor).tick (0.0);
        // The snapshot is taken at scale factor 1 of the resized editor, so the @2x picture comes
        // from the doubled size, not from scaling the snapshot.
        pictures.write (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f),
                        "editor@" + juce::String (k) + "x");
    }
}
} // namespace

int main (int argc, char** argv)
{
    // Exactly one argument is accepted; otherwise the program prints usage and exits with 2, which
    // is distinct from the 1 of a failed write.
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }

    // Kept alive for the whole of main, because every writer creates components, images and fonts.
    juce::ScopedJuceInitialiser_GUI juce;
    // A relative folder is resolved against the working directory; an absolute one is used as
    // given.
    Pictures pictures (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));

    pictures.writePart (sheet::knobStates(), "knobs");
    pictures.writePart (sheet::helpStrips(), "help-strip");
    pictures.writePart (sheet::iconStates(), "icons");
    pictures.writePart (sheet::lookAndFeelControls(), "lookandfeel");
    pictures.writePart (sheet::editorLayout(), "layout");
    pictures.writePart (sheet::furniture(), "panels");
    writeBrand (pictures);
    writeKnobsWithLabels (pictures);
    writeSliceStrip (pictures);
    writeEditor (pictures);

    return pictures.failed ? 1 : 0;
}
