#include "TesselEditor.h"

#include "EditorBackdrop.h"
#include "ParameterIds.h"
#include "TesselProcessor.h"
#include "help/HelpText.h"
#include "layout/HeaderPlacement.h"
#include "layout/LayoutPainter.h"
#include "layout/LayoutPlacement.h"
#include "properties/ComponentProperties.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"
#include "theme/Panels.h"
#include "vary/VaryBinding.h"

namespace
{
const juce::Colour accent { 0xffa596d6 };
const juce::Colour unlitEffectLabel = qv::theme::dimText.interpolatedWith (qv::theme::labelText, 0.55f);

// The chance knobs are medium knobs in the effect columns' 64 px cells.
constexpr qv::KnobGeometry chanceGeometry { 46.0f, 64.0f, 90.0f, 4.0f, 53.0f, 14.0f, 70.0f, 17.0f };
} // namespace

FxRow::FxRow() : chance ("Chance", qv::KnobRole::small), amount ("Intensity", qv::KnobRole::small) {}

FxRow::~FxRow()
{
    amountAttachment.reset();
    chanceAttachment.reset();
}

juce::String TesselEditor::percentText (double value) { return juce::String (juce::roundToInt (value * 100.0)) + " %"; }

juce::String TesselEditor::millisecondsText (double value) { return juce::String (value, 1) + " ms"; }

juce::String TesselEditor::hoverText (int fxIndex, double value)
{
    return juce::String (fxLabels[(size_t) juce::jlimit (0, numFx - 1, fxIndex)]) + " Intensity  "
           + juce::String (value * 100.0, 2) + " %";
}

void TesselEditor::setScaleFactor (float newScale)
{
    if (qv::layout::isUsableScale (newScale))
        qv::EditorShell::setScaleFactor (newScale);
}

TesselEditor::TesselEditor (TesselProcessor& p) :
    qv::EditorShell (p, "Tessel", buildLayout()),
    processorRef (p),
    lookAndFeel (accent),
    prevPresetButton ("Previous preset", qv::IconButton::Icon::chevronUp),
    nextPresetButton ("Next preset", qv::IconButton::Icon::chevronDown),
    lockButton ("Lock Length"),
    randomKnob ("Random Order", qv::KnobRole::large),
    mixKnob ("Dry/Wet", qv::KnobRole::medium),
    feedbackKnob ("Feedback", qv::KnobRole::medium),
    smoothKnob ("Smooth", qv::KnobRole::medium),
    sliceStrip (p)
{
    setLookAndFeel (&lookAndFeel);

    for (int i = 0; i < processorRef.getNumPrograms(); ++i)
        presetBox.addItem (processorRef.getProgramName (i), i + 1);
    presetMirror.show (processorRef.getCurrentProgram() + 1);
    presetBox.getProperties().set (qv::property::presetName, true);
    presetBox.setJustificationType (juce::Justification::centred);
    presetBox.onChange = [this] { takePresetChoice(); };
    prevPresetButton.onClick = [this] { stepPreset (-1); };
    nextPresetButton.onClick = [this] { stepPreset (+1); };
    addAndMakeVisible (presetBox);
    addAndMakeVisible (prevPresetButton);
    addAndMakeVisible (nextPresetButton);

    attachCombo (freqBox, paramIds::freq, divisionChoices, freqAttachment);
    attachCombo (lengthBox, paramIds::length, divisionChoices, lengthAttachment);
    attachCombo (slicesBox, paramIds::slices, sliceChoices, slicesAttachment);

    lockButton.setClickingTogglesState (true);
    lockAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processorRef.apvts, paramIds::lock, lockButton);
    qv::layout::tag (lockButton, paramIds::lock, {});
    addAndMakeVisible (lockButton);

    attachKnob (randomKnob, paramIds::random, randomAttachment);
    attachKnob (mixKnob, paramIds::mix, mixAttachment);
    attachKnob (feedbackKnob, paramIds::feedback, feedbackAttachment);
    attachKnob (smoothKnob, paramIds::smooth, smoothAttachment);

    for (int i = 0; i < numFx; ++i)
    {
        auto& row = fxRows[(size_t) i];
        row.chance.setRole (qv::KnobRole::medium);
        row.chance.geometry = chanceGeometry;
        row.chance.resized();
        row.chance.repaint();
        attachKnob (row.chance, fxChanceId (i), row.chanceAttachment);
        attachKnob (row.amount, fxAmountId (i), row.amountAttachment);
    }

    // The readout keeps the mono face that resized gives it, so its digits
    // stay in place while a knob turns.
    fxHoverLabel.getProperties().set (qv::property::ownFont, true);
    fxHoverLabel.setJustificationType (juce::Justification::centredRight);
    fxHoverLabel.setColour (juce::Label::textColourId, qv::theme::cream);
    fxHoverLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (fxHoverLabel);

    sectionActions = {
        { "grid",
          { "New Random Order (30-100 %) and a new slice count", [this] { processorRef.randomiseSlicing(); } } },
        { "fx", { "Random effect chances and intensities", [this] { processorRef.randomiseFx(); } } },
    };

    addAndMakeVisible (sliceStrip);

    const auto& divisions = qv::vary::divisions();
    for (size_t i = 0; i < divisions.size(); ++i)
        varyRateBox.addItem (juce::String ("Vary ") + divisions[i].label, (int) i + 1);
    varyRateBox.getProperties().set (qv::property::boxed, true);
    varyRateBox.setJustificationType (juce::Justification::centred);
    varyRateMirror.show (processorRef.vary.rateIndex.load() + 1);
    varyRateBox.onChange = [this] { takeVaryRateChoice(); };
    qv::setHelp (
        varyRateBox, "Vary rate",
        "How often the random range of each knob (Alt+drag on a knob) picks a new value, in time with the song");
    addAndMakeVisible (varyRateBox);

    helpBar.idleText = "Tempo-synced auto slicer";
    helpBar.repaint();

    // JUCE tells a component of its look-and-feel only when it is set, not
    // when the component joins a parent that has one: tell every child now.
    sendLookAndFeelChange();

    initialiseShell();

    timerCallback();
    startTimer (33);
}

TesselEditor::~TesselEditor()
{
    // No child may refer to the look-and-feel member once it goes.
    setLookAndFeel (nullptr);
    stopTimer();
}

qv::KnobWithLabel& TesselEditor::getKnob (const juce::String& parameterId) noexcept
{
    if (parameterId == paramIds::mix)
        return mixKnob;
    if (parameterId == paramIds::feedback)
        return feedbackKnob;
    if (parameterId == paramIds::smooth)
        return smoothKnob;
    for (int i = 0; i < numFx; ++i)
    {
        if (parameterId == fxChanceId (i))
            return fxRows[(size_t) i].chance;
        if (parameterId == fxAmountId (i))
            return fxRows[(size_t) i].amount;
    }
    return randomKnob;
}

void TesselEditor::attachKnob (qv::KnobWithLabel& knob, const juce::String& parameterID,
                               std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment)
{
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processorRef.apvts,
                                                                                         parameterID, knob.slider);

    if (auto* parameter = processorRef.apvts.getParameter (parameterID))
    {
        knob.slider.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()));
        const auto name = parameter->getName (64);
        qv::setHelp (knob, name, qv::helpTextFor (name));
    }

    knob.slider.textFromValueFunction = parameterID == paramIds::smooth ? &millisecondsText : &percentText;
    knob.slider.updateText();
    qv::layout::tag (knob, parameterID, {});
    qv::vary::bind (knob.slider, processorRef.vary, parameterID, {});
    addAndMakeVisible (knob);
}

void TesselEditor::attachCombo (juce::ComboBox& box, const juce::String& parameterID, const juce::StringArray& items,
                                std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>& attachment)
{
    box.addItemList (items, 1);
    box.getProperties().set (qv::property::boxed, true);
    box.setJustificationType (juce::Justification::centred);
    attachment =
        std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processorRef.apvts, parameterID, box);
    qv::layout::tag (box, parameterID, {});
    if (auto* parameter = processorRef.apvts.getParameter (parameterID))
        qv::setHelp (box, parameter->getName (40), {});
    addAndMakeVisible (box);
}

void TesselEditor::stepPreset (int delta)
{
    const auto count = processorRef.getNumPrograms();
    if (count < 1)
        return;
    const auto current = processorRef.getCurrentProgram();
    const auto next = ((count + current + delta) % count + count) % count;

    // Taken at once: a click takes effect when it is made.
    presetBox.setSelectedId (next + 1, juce::dontSendNotification);
    takePresetChoice();
}

void TesselEditor::takePresetChoice()
{
    // Choosing the program that is already current changes nothing, so a
    // choice that reaches here twice applies its preset once.
    if (const auto program = presetBox.getSelectedId() - 1; program != processorRef.getCurrentProgram())
        processorRef.setCurrentProgram (program);
    presetMirror.show (processorRef.getCurrentProgram() + 1);
    resized();
}

void TesselEditor::takeVaryRateChoice()
{
    if (const auto id = varyRateBox.getSelectedId(); id > 0)
        processorRef.vary.rateIndex.store (id - 1);
    varyRateMirror.show (processorRef.vary.rateIndex.load() + 1);
}

void TesselEditor::resized()
{
    const auto k = getScale();
    lookAndFeel.scale = k;
    layoutShell();
    placeBadgeAreas();

    const auto header = qv::layout::headerGeometry (getWidth(), k);
    varyRateBox.setBounds (header.rightBox.withWidth (juce::roundToInt (88.0f * k)));
    qv::layout::placeStepper (header.presetBox, prevPresetButton, nextPresetButton, presetBox);

    qv::layout::place (layout, freqBox, paramIds::freq, k);
    qv::layout::place (layout, lengthBox, paramIds::length, k);
    qv::layout::place (layout, slicesBox, paramIds::slices, k);
    qv::layout::place (layout, lockButton, paramIds::lock, k);
    qv::layout::place (layout, randomKnob, paramIds::random, k);
    qv::layout::place (layout, mixKnob, paramIds::mix, k);
    qv::layout::place (layout, feedbackKnob, paramIds::feedback, k);
    qv::layout::place (layout, smoothKnob, paramIds::smooth, k);

    sliceStrip.scale = k;
    sliceStrip.repaint();
    qv::layout::place (layout, sliceStrip, "wave", k);

    fxHoverLabel.setFont (qv::theme::makeFont (qv::theme::monoTypeface(), 11.0f * k, juce::Font::plain));
    if (const auto* fx = layout.findSection ("fx"))
    {
        const auto available = juce::jmax (0.0f, fx->w - 34.0f);
        const auto width = juce::jmin (available, 225.0f);
        fxHoverLabel.setBounds (juce::roundToInt ((fx->x + available - width) * k), juce::roundToInt (fx->y * k),
                                juce::roundToInt (width * k), juce::roundToInt (24.0f * k));
    }

    for (int i = 0; i < numFx; ++i)
    {
        qv::layout::place (layout, fxRows[(size_t) i].chance, fxChanceId (i), k);
        qv::layout::place (layout, fxRows[(size_t) i].amount, fxAmountId (i), k);
    }
}

void TesselEditor::timerCallback()
{
    lengthBox.setEnabled (! lockButton.getToggleState());

    // What the processor changed by itself (a host's program change, a
    // restored state); a choice on its way is left to arrive.
    varyRateMirror.follow (processorRef.vary.rateIndex.load() + 1);
    if (presetMirror.follow (processorRef.getCurrentProgram() + 1))
        resized();

    refreshHoverReadout();

    if (const auto playingFlags = processorRef.engine.uiFxFlags.load(); playingFlags != fxBadgeMask)
    {
        fxBadgeMask = playingFlags;
        repaint();
    }
}

void TesselEditor::refreshHoverReadout()
{
    juce::String text;
    for (int i = 0; i < numFx; ++i)
    {
        auto& slider = fxRows[(size_t) i].amount.slider;
        const bool hovered = slider.isMouseOverOrDragging();
        if (hovered || slider.hasKeyboardFocus (false))
        {
            text = hoverText (i, slider.getValue());
            if (hovered)
                break;
        }
    }
    fxHoverLabel.setText (text, juce::dontSendNotification);
}

namespace
{
// The effect whose flag lights the header chip of that name, or -1.
int badgeEffect (const juce::String& headerName)
{
    if (! headerName.startsWith ("badge-"))
        return -1;
    for (int i = 0; i < numFx; ++i)
        if (headerName == juce::String ("badge-") + fxIds[(size_t) i])
            return i;
    return -1;
}
} // namespace

bool TesselEditor::isBadgeLit (const juce::String& headerName) const
{
    const auto index = badgeEffect (headerName);
    return index >= 0 && (fxBadgeMask & fxFlag (index)) != 0;
}

void TesselEditor::placeBadgeAreas()
{
    fixedLayers.clear();
    badgeAreas.clear();
    badgeAreaEffects.clear();

    // A chip paints within its box but for its drop shadow, one scale unit
    // lower, and the edge pixels that smoothing touches.
    const auto k = getScale();
    const auto shadowDrop = qv::layout::isUsableScale (k) ? juce::jlimit (1.0f, 100.0f, k) : 1.0f;
    for (const auto& header : layout.headers)
    {
        const auto index = badgeEffect (header.name);
        if (index < 0)
            continue;
        const auto box = juce::Rectangle<float> (header.x, header.y, header.w, header.h) * k;
        if (! box.isFinite())
            continue;
        badgeAreas.push_back (box.expanded (2.0f).withTrimmedBottom (-shadowDrop).getSmallestIntegerContainer());
        badgeAreaEffects.push_back (index);
    }
}

void TesselEditor::paint (juce::Graphics& g)
{
    fixedLayers.draw (
        g, getWidth(), getHeight(), badgeAreas,
        [this] (size_t area) { return (fxBadgeMask & fxFlag (badgeAreaEffects[area])) != 0; },
        [this] (juce::Graphics& layers, bool chipsLit) {
            paintFixedLayers (layers,
                              [chipsLit] (const juce::String& name) { return chipsLit && badgeEffect (name) >= 0; });
        });
    paintEffectLabels (g);
}

void TesselEditor::paintWithoutCache (juce::Graphics& g)
{
    paintFixedLayers (g, [this] (const juce::String& name) { return isBadgeLit (name); });
    paintEffectLabels (g);
}

void TesselEditor::paintFixedLayers (juce::Graphics& g, const std::function<bool (const juce::String&)>& isChipLit)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto k = getScale();

    g.setColour (qv::theme::windowBackground);
    g.fillRect (0.0f, 0.0f, w, h);

    const auto physicalScale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto backdrop = editorBackdrop::scaledResourceImage ("backdrop_jpg", juce::roundToInt (physicalScale * w),
                                                               juce::roundToInt (physicalScale * h));
    if (backdrop.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        g.setOpacity (1.0f);
        g.drawImage (backdrop, { 0.0f, 0.0f, w, h }, juce::RectanglePlacement::stretchToFit);
    }

    const auto base = qv::theme::windowBackground;
    juce::ColourGradient shade (base.withAlpha ((juce::uint8) 0x2e), 0.0f, 0.0f, base.withAlpha ((juce::uint8) 0xe6),
                                0.0f, h, false);
    shade.addColour (0.28, base.withAlpha ((juce::uint8) 0x61));
    shade.addColour (0.55, base.withAlpha ((juce::uint8) 0x9e));
    g.setGradientFill (shade);
    g.fillRect (0.0f, 0.0f, w, h);

    const auto amber = qv::theme::amberHighlight;
    g.setGradientFill (juce::ColourGradient (amber.withAlpha ((juce::uint8) 0x38), 0.0f, 0.0f,
                                             amber.withAlpha ((juce::uint8) 0x0a), 0.0f, h, false));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), juce::jmax (0.75f * k, 1.0f));

    juce::ColourGradient topBand (base.withAlpha ((juce::uint8) 0x40), 0.0f, 0.0f, base.withAlpha ((juce::uint8) 0x00),
                                  0.0f, 48.0f * k, false);
    topBand.addColour (0.7, base.withAlpha ((juce::uint8) 0x3b));
    g.setGradientFill (topBand);
    g.fillRect (0.0f, 0.0f, w, 48.0f * k);

    qv::theme::drawHeader (g, { 0.0f, 0.0f, w, 36.0f * k }, "Tessel", k, 0.0f);

    qv::layout::paint (layout, g, k, isChipLit);

    for (const auto& section : layout.sections)
    {
        if (section.name != "order")
            continue;
        g.setColour (base.withAlpha ((juce::uint8) 0x42));
        g.fillRoundedRectangle ((section.x + 1.0f) * k, (section.y + 1.0f) * k, juce::jmax (0.0f, section.w - 2.0f) * k,
                                juce::jmax (0.0f, section.h - 2.0f) * k, 8.0f * k);
        qv::theme::drawSectionTitle (
            g, { (section.x + 12.0f) * k, section.y * k, juce::jmax (0.0f, section.w - 24.0f) * k, 24.0f * k },
            section.title, k, juce::Justification::centredLeft, qv::theme::sectionTitleDim);
    }
}

void TesselEditor::paintEffectLabels (juce::Graphics& g)
{
    const auto k = getScale();
    g.setFont (qv::theme::makeFont (qv::theme::mediumTypeface(), 11.0f * k, juce::Font::bold));
    for (size_t i = 0; i < layout.headers.size() && i < (size_t) numFx; ++i)
    {
        const auto& header = layout.headers[i];
        const bool lit = (fxBadgeMask & fxFlag ((int) i)) != 0;
        g.setColour (lit ? qv::theme::sectionColour ((int) i).brighter (0.35f) : unlitEffectLabel);
        g.drawText (fxLabels[i], juce::Rectangle<float> (header.x * k, header.y * k, header.w * k, header.h * k),
                    juce::Justification::centred, false);
    }
}
