#pragma once

#include "toolkit/properties/ComponentProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The help that every control carries for the help strip: a title and a text
// as two component properties, a dictionary of texts for the usual parameter
// names, and the casing the strip (and button texts) put on all-capitals
// labels. Message thread only.
namespace qv
{
// Sets c's help title and text, replacing earlier ones.
void setHelp (juce::Component& c, const juce::String& name, const juce::String& text);

// One row of the help dictionary: a lower-case keyword and a short text
// without a closing full stop.
struct HelpEntry
{
    const char* keyword;
    const char* text;
};

// The dictionary, in the order that decides ties: the first row whose
// keyword occurs in a name gives its text.
extern const std::array<HelpEntry, 90> helpDictionary;

// The text of the first dictionary row whose keyword occurs anywhere in the
// lower-cased name (a plain substring search, no word boundaries), else empty.
juce::String helpTextFor (const juce::String& name);

// Recases a label written in capitals: "LFO RATE" becomes "LFO Rate". A text
// with any lower-case letter comes back unchanged; runs of blanks are kept.
juce::String titleCase (const juce::String& text);
} // namespace qv
