#pragma once

#include "ChoiceMirror.h"
#include "FixedLayerCache.h"
#include "SliceStrip.h"
#include "knob/KnobWithLabel.h"
#include "lookandfeel/LayoutLookAndFeel.h"
#include "shell/EditorShell.h"
#include "widgets/IconButton.h"

#include "Tables.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TesselProcessor;

// One column of the effect matrix: the effect's chance knob over its
// intensity knob, each attached to its parameter.
struct FxRow
{
    FxRow();
    ~FxRow();

    qv::KnobWithLabel chance;
    qv::KnobWithLabel amount;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> chanceAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> amountAttachment;
};

// The plug-in's window: the header with the preset browser and the vary rate,
// the Order, Grid, FX Matrix and Output sections laid out by the toolkit's
// layout engine, the slice strip, the help strip and the section dice. Every
// control is attached to its parameter and every knob bound to the vary
// model; a 33 ms refresh follows what the processor changes by itself. The
// editor reads the engine only through what it publishes. Message thread only.
class TesselEditor : public qv::EditorShell, private juce::Timer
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

    // The knobs' value texts.
    static juce::String percentText (double value);
    static juce::String millisecondsText (double value);

    // The hover readout's text for the intensity knob of effect fxIndex at value.
    static juce::String hoverText (int fxIndex, double value);

    // The refresh, run by the timer; public so that a test can run it.
    void refresh() { timerCallback(); }

    // For tests and the host's own checks of what the window shows.
    juce::ComboBox& getPresetBox() noexcept { return presetBox; }
    juce::ComboBox& getVaryRateBox() noexcept { return varyRateBox; }
    juce::ComboBox& getLengthBox() noexcept { return lengthBox; }
    juce::TextButton& getLockButton() noexcept { return lockButton; }
    juce::Button& getPreviousPresetButton() noexcept { return prevPresetButton; }
    juce::Button& getNextPresetButton() noexcept { return nextPresetButton; }
    juce::Label& getHoverLabel() noexcept { return fxHoverLabel; }
    SliceStrip& getSliceStrip() noexcept { return sliceStrip; }
    FxRow& getFxRow (int index) noexcept { return fxRows[(size_t) juce::jlimit (0, numFx - 1, index)]; }
    qv::KnobWithLabel& getKnob (const juce::String& parameterId) noexcept;
    int getBadgeMask() const noexcept { return fxBadgeMask; }
    qv::layout::LookAndFeel& getEditorLookAndFeel() noexcept { return lookAndFeel; }

    // What paint draws, painted layer by layer with nothing cached, for tests
    // that hold the cached picture against it.
    void paintWithoutCache (juce::Graphics& g);

private:
    void timerCallback() override;

    void attachKnob (qv::KnobWithLabel& knob, const juce::String& parameterID,
                     std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment);
    void attachCombo (juce::ComboBox& box, const juce::String& parameterID, const juce::StringArray& items,
                      std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>& attachment);
    void stepPreset (int delta);
    void takePresetChoice();
    void takeVaryRateChoice();
    void refreshHoverReadout();
    bool isBadgeLit (const juce::String& headerName) const;
    void paintFixedLayers (juce::Graphics& g, const std::function<bool (const juce::String&)>& isChipLit);
    void paintEffectLabels (juce::Graphics& g);
    void placeBadgeAreas();

    TesselProcessor& processorRef;
    qv::layout::LookAndFeel lookAndFeel;
    qv::IconButton prevPresetButton;
    qv::IconButton nextPresetButton;
    juce::ComboBox presetBox;
    juce::ComboBox freqBox;
    juce::ComboBox lengthBox;
    juce::ComboBox slicesBox;
    juce::ComboBox varyRateBox;
    juce::TextButton lockButton;
    qv::KnobWithLabel randomKnob;
    qv::KnobWithLabel mixKnob;
    qv::KnobWithLabel feedbackKnob;
    qv::KnobWithLabel smoothKnob;
    std::array<FxRow, numFx> fxRows;
    SliceStrip sliceStrip;
    juce::Label fxHoverLabel;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> freqAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> lengthAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> slicesAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> lockAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> randomAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> mixAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> feedbackAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> smoothAttachment;
    int fxBadgeMask = -1; // every badge lit until the first refresh

    // The two boxes without attachments, kept in step with the processor.
    ChoiceMirror presetMirror { presetBox };
    ChoiceMirror varyRateMirror { varyRateBox };

    // The layers below the controls, cached per pixel size; the badge chips'
    // areas, each with the effect whose flag lights it.
    FixedLayerCache fixedLayers;
    std::vector<juce::Rectangle<int>> badgeAreas;
    std::vector<int> badgeAreaEffects;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TesselEditor)
};
