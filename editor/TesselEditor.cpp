#include "editor/TesselEditor.h"

#include "core/TesselProcessor.h"
#include "editor/EditorBackdrop.h"
#include "editor/EditorLimits.h"
#include "toolkit/help/HelpText.h"
#include "toolkit/layout/HeaderPlacement.h"
#include "toolkit/layout/LayoutPainter.h"
#include "toolkit/layout/LayoutPlacement.h"
#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/theme/Fonts.h"
#include "toolkit/theme/Palette.h"
#include "toolkit/theme/Panels.h"
#include "vary/VaryModel.h"

#include <cmath>

namespace
{
const juce::Colour accent { 0xffa596d6 };
const juce::Colour unlitEffectLabel = qv::theme::dimText.interpolatedWith (qv::theme::labelText, 0.55f);
} // namespace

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
    nextPresetButton ("Next preset", qv::IconButton::Icon::chevronDown)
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

    // The sections' controls join the window in this order, which is also
    // the order in which they are attached to their parameters.
    grid.attachControls();
    order.attachControls();
    output.attachControls();
    fx.attachControls();

    sectionActions = {
        { "grid", grid.diceAction() },
        { "fx", fx.diceAction() },
    };

    grid.showSliceStrip();
    grid.getSliceStrip().setBackdropSource (this);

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
    if (const auto id = varyRateBox.getSelectedId(); id > 0 && processorRef.vary.setRateIndex (id - 1))
        processorRef.savedStateEdited();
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

    grid.place (layout, k);
    order.place (layout, k);
    output.place (layout, k);
    fx.place (layout, k);
}

void TesselEditor::timerCallback()
{
    grid.followLock();

    // What the processor changed by itself (a host's program change, a
    // restored state); a choice on its way is left to arrive.
    varyRateMirror.follow (processorRef.vary.rateIndex.load() + 1);
    if (presetMirror.follow (processorRef.getCurrentProgram() + 1))
        resized();

    fx.refreshHoverReadout();

    if (const auto playingFlags = processorRef.getEngine().uiFxFlags.load(); playingFlags != fxBadgeMask)
    {
        const auto changed = playingFlags ^ fxBadgeMask;
        fxBadgeMask = playingFlags;
        repaintBadges (changed);
    }
}

void TesselEditor::repaintBadges (int changedFlags)
{
    // Only the chips whose light changed: the rest of the window, its knobs
    // above all, paints the same picture as before.
    for (int i = 0; i < numFx; ++i)
        if ((changedFlags & fxFlag (i)) != 0)
            for (const auto& area : badgeRepaintAreas[(size_t) i])
                repaint (area);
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
    for (auto& areas : badgeRepaintAreas)
        areas.clear();

    // A chip paints within its box but for its drop shadow, one scale unit
    // lower, and the edge pixels that smoothing touches.
    const auto k = getScale();
    const auto shadowDrop = editorLimits::heldScale (k);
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
        badgeRepaintAreas[(size_t) index].push_back (badgeAreas.back());
    }

    // The effect's name is drawn over the header of its place in the layout,
    // which is its chip in a layout that keeps the effects' order; either
    // way its pixels are repainted with the chip's. The text stays within
    // its box but for the edge pixels that smoothing touches.
    for (size_t i = 0; i < layout.headers.size() && i < (size_t) numFx; ++i)
    {
        const auto& header = layout.headers[i];
        const auto box = juce::Rectangle<float> (header.x, header.y, header.w, header.h) * k;
        if (box.isFinite())
            badgeRepaintAreas[i].push_back (box.expanded (2.0f).getSmallestIntegerContainer());
    }
}

BackdropSource::Backdrop TesselEditor::backdropBehind (const juce::Component& child, float physicalScale) const
{
    // Only at a whole scale, where the child's edges fall on device pixels.
    if (! (physicalScale >= 1.0f) || physicalScale != std::round (physicalScale) || child.getParentComponent() != this
        || child.isTransformed())
        return {};

    const auto picture = fixedLayers.opaquePictureFor (getWidth(), getHeight(), physicalScale, badgeAreas);
    if (! picture.isValid())
        return {};

    // Nothing but the cached layers may lie there: no chip that lights, no
    // effect name, no control below the child.
    const auto bounds = child.getBounds();
    for (const auto& areas : badgeRepaintAreas)
        for (const auto& area : areas)
            if (area.intersects (bounds))
                return {};
    for (const auto* sibling : getChildren())
    {
        if (sibling == &child)
            break;
        if (sibling->isVisible() && sibling->getBoundsInParent().intersects (bounds))
            return {};
    }

    const auto scale = (int) physicalScale;
    return { picture,
             { bounds.getX() * scale, bounds.getY() * scale, bounds.getWidth() * scale, bounds.getHeight() * scale } };
}

void TesselEditor::paint (juce::Graphics& g)
{
    {
        // What the slice strip covers with opaque pixels is left to it: it
        // repaints on every frame of the display.
        const juce::Graphics::ScopedSaveState keepsTheClip (g);
        const auto& strip = grid.getSliceStrip();
        if (strip.isVisible() && strip.getParentComponent() == this)
        {
            const auto physicalScale = g.getInternalContext().getPhysicalPixelScaleFactor();
            if (const auto covered = strip.opaqueAreaFor (physicalScale); ! covered.isEmpty())
                g.excludeClipRegion (covered + strip.getPosition());
        }

        // A strip's frame leaves nothing of the layers to paint.
        if (! g.isClipEmpty())
            fixedLayers.draw (
                g, getWidth(), getHeight(), badgeAreas,
                [this] (size_t area) { return (fxBadgeMask & fxFlag (badgeAreaEffects[area])) != 0; },
                [this] (juce::Graphics& layers, bool chipsLit) {
                    paintFixedLayers (layers, [chipsLit] (const juce::String& name)
                                      { return chipsLit && badgeEffect (name) >= 0; });
                });
    }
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
