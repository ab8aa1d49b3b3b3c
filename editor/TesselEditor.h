#pragma once

#include "editor/BackdropSource.h"
#include "editor/ChoiceMirror.h"
#include "editor/FixedLayerCache.h"
#include "editor/SliceStrip.h"
#include "editor/sections/FxSection.h"
#include "editor/sections/GridSection.h"
#include "editor/sections/OrderSection.h"
#include "editor/sections/OutputSection.h"
#include "toolkit/knob/KnobWithLabel.h"
#include "toolkit/lookandfeel/LayoutLookAndFeel.h"
#include "toolkit/shell/EditorShell.h"
#include "toolkit/widgets/IconButton.h"

#include "core/Tables.h"

#include <array>
#include <functional>
#include <vector>

class TesselProcessor;

// The plug-in's window: the header with the preset browser and the vary rate,
// the Order, Grid, FX Matrix and Output sections laid out by the toolkit's
// layout engine, the slice strip, the help strip and the section dice. Each
// section (sections/) owns its controls and their attachments and shows them
// in this window; the editor sets them up in turn, places them on every
// resize and paints what lies below them. Every knob is bound to the vary
// model; a 33 ms refresh follows what the processor changes by itself. The
// editor reads the engine only through what it publishes. It hands the slice
// strip what it paints behind it. Message thread only.
// Tests reach its controls through EditorProbe (testsupport/).
class TesselEditor : public qv::EditorShell, private juce::Timer, private BackdropSource
{
public:
    explicit TesselEditor (TesselProcessor& processor);
    ~TesselEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // A host's scale that is not a finite number above 0 would give the window
    // a transform without an inverse; such a scale is ignored.
    void setScaleFactor (float newScale) override;

    // The editor's declared layout, solved and adjusted.
    static qv::layout::Result buildLayout();

private:
    friend struct EditorProbe; // the tests' seam (testsupport/)

    // The refresh, every 33 ms.
    void timerCallback() override;

    // The cached layers behind a child, where nothing else is painted there.
    Backdrop backdropBehind (const juce::Component& child, float physicalScale) const override;

    // What paint draws, painted layer by layer with nothing cached, for tests
    // that hold the cached picture against it.
    void paintWithoutCache (juce::Graphics& g);

    void stepPreset (int delta);
    void takePresetChoice();
    void takeVaryRateChoice();
    bool isBadgeLit (const juce::String& headerName) const;
    void paintFixedLayers (juce::Graphics& g, const std::function<bool (const juce::String&)>& isChipLit);
    void paintEffectLabels (juce::Graphics& g);
    void placeBadgeAreas();
    void repaintBadges (int changedFlags);

    TesselProcessor& processorRef;
    qv::layout::LookAndFeel lookAndFeel;
    qv::IconButton prevPresetButton;
    qv::IconButton nextPresetButton;
    juce::ComboBox presetBox;
    juce::ComboBox varyRateBox;

    // In the order the constructor sets them up; each destroys its
    // attachments before its controls.
    GridSection grid { processorRef, *this };
    OrderSection order { processorRef, *this };
    OutputSection output { processorRef, *this };
    FxSection fx { processorRef, *this };
    int fxBadgeMask = -1; // every badge lit until the first refresh

    // The two boxes without attachments, kept in step with the processor.
    ChoiceMirror presetMirror { presetBox };
    ChoiceMirror varyRateMirror { varyRateBox };

    // The layers below the controls, cached per pixel size; the badge chips'
    // areas, each with the effect whose flag lights it.
    FixedLayerCache fixedLayers;
    std::vector<juce::Rectangle<int>> badgeAreas;
    std::vector<int> badgeAreaEffects;

    // What a change of each effect's flag repaints: its chip and its name.
    std::array<std::vector<juce::Rectangle<int>>, numFx> badgeRepaintAreas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TesselEditor)
};
