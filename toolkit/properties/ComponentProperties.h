#pragma once

// The component properties that components and painters pass to one another,
// each key spelled once: its type, what it means, who writes it and who reads
// it. A key without a writer in this program is part of the toolkit's
// interface for other editors. The keys are stored in a component's
// juce::NamedValueSet, so their spelling never changes.
namespace qv::property
{
// Knobs (juce::Slider), read by readKnobState (knob/KnobState) for the knob
// painter unless said otherwise.

// int, a qv::KnobRole. Written by KnobWithLabel::setRole; read by
// qv::LookAndFeel::drawRotarySlider.
inline constexpr const char* knobRole = "qvKnobRole";
// int, a qv::KnobPreview: a look forced without mouse or keyboard. No writer.
inline constexpr const char* knobPreviewState = "qvKnobPreviewState";
// double, the vary range and the live variation. Written by VarySlider's poll.
inline constexpr const char* varyRange = "qvVaryRange";
inline constexpr const char* varyLive = "qvVaryLive";
// int, 0xAARRGGBB: the value arc's colour. Written by layout::place for a
// column's knobs.
inline constexpr const char* arcColour = "arcColour";
// bool: the value is drawn from 0. No writer; also read by the linear
// slider painter (drawLinearSlider).
inline constexpr const char* bipolar = "bipolar";
// bool: the arc is dimmed, without glow. No writer.
inline constexpr const char* bypassed = "qvBypassed";
// double, double, int 0xAARRGGBB: a modulation arc. No writer.
inline constexpr const char* modDepth = "modDepth";
inline constexpr const char* modValue = "modValue";
inline constexpr const char* modColour = "modColour";
// bool: the readout shows the modulated value. No writer.
inline constexpr const char* readableModulation = "qvReadableModulation";

// Surfaces, read by theme::isOnDark for every painter that picks light-on-dark
// colours.

// bool: forces the answer for a component and everything inside it. No writer.
inline constexpr const char* onDark = "qvOnDark";
// int: the height in pixels of a dark strip along a component's top (the
// editor's header). Written by EditorShell::layoutShell.
inline constexpr const char* darkTop = "qvDarkTop";

// Layout marks, written by layout::tag.

// String: the control's parameter ID. Read by the section dice.
inline constexpr const char* parameterId = "qvParameterID";
// array of String: the IDs of a control of several parameters (tag removes
// it). Read by the section dice.
inline constexpr const char* parameterIds = "qvParameterIDs";
// String: the control's layout cell. Read by the section dice.
inline constexpr const char* layoutCell = "qvLayoutCell";
// bool, written false. No reader.
inline constexpr const char* secondaryView = "qvSecondaryView";

// Help, as strings: a control's title and its explanation. Written by setHelp
// (help/HelpText); read by the help strip's lookup (help/HelpLookup).
inline constexpr const char* helpName = "qvHelpName";
inline constexpr const char* helpText = "qvHelpText";

// Looks of particular controls.

// bool: the combo box is the preset-name box. Written by the plug-in's editor
// on its preset box; read by layout::LookAndFeel (drawComboBox,
// getComboBoxFont, positionComboBoxText).
inline constexpr const char* presetName = "qvPresetName";
// bool: the label keeps a face of its own instead of the body face. Written
// by the plug-in's editor on its hover label and by
// layout::LookAndFeel::positionComboBoxText on the preset box's label; read
// by qv::LookAndFeel::getLabelFont.
inline constexpr const char* ownFont = "qvOwnFont";
// bool: a text button shown as active although not toggled on. No writer;
// read by the button painter (lookandfeel/ButtonPainter).
inline constexpr const char* lit = "lit";
// bool: a text button drawn as a small choice segment. No writer; read by the
// button painter.
inline constexpr const char* compactChoice = "qvCompactChoice";
// bool: the icon button draws its pill on a light surface. No writer; read by
// IconButton::paintButton.
inline constexpr const char* iconPill = "qvIconPill";
// bool: a choice box of the plug-in's editor. Written by the editor on its
// choice boxes; no reader.
inline constexpr const char* boxed = "qvBoxed";
} // namespace qv::property
