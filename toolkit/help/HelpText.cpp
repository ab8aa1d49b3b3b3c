/*
 * Holds the help dictionary and the helpers around it. setHelp stores a control's name and text as
 * component properties. helpTextFor maps a control name to an explanation through the first
 * keyword found inside the lower-cased name. titleCase turns an all-capitals label into words with
 * capitals. Matching is by substring, not whole words, so the order of the table decides. "Filter
 * Cutoff" reaches "cutoff" before "filter". "Rev Mix" reaches "rev mix" before "mix".
 */
#include "toolkit/help/HelpText.h"
#include "toolkit/properties/ComponentProperties.h"

namespace qv
{
namespace
{
// Shared texts, so that spellings of one setting ("reso" and "resonance") give the same sentence.
constexpr const char* outputLevel = "Output level";
constexpr const char* level = "Level";
constexpr const char* dryWet = "Balance between the dry and processed signal";
constexpr const char* preDelay = "Time before the reverb starts";
constexpr const char* keyTrack = "How much the setting follows the played note";
constexpr const char* resonance = "Emphasis around the cutoff frequency";
constexpr const char* highPass = "Removes the frequencies below the cutoff";
constexpr const char* lowPass = "Removes the frequencies above the cutoff";
// Used by both "division" and "div".
constexpr const char* division = "Note length of each step";
} // namespace

// Longer keywords come before the shorter ones they contain ("delay feedback"
// before "feedback", "lfo rate" before "rate"), so the more specific row wins.
const std::array<HelpEntry, 90> helpDictionary { {
    { "pre-delay", preDelay },
    { "predelay", preDelay },
    { "pitch drift", "Slow random wander of the pitch" },
    { "pitch rand", "Random pitch offset for every new note" },
    { "key track", keyTrack },
    { "keytrack", keyTrack },
    { "random", "Random variation" },
    { "rev size", "Size of the reverb's room" },
    { "rev damp", "How quickly the reverb's highs die away" },
    { "rev width", "Stereo width of the reverb" },
    { "rev mix", "Balance between the dry signal and the reverb" },
    { "reverb", "Amount of reverb" },
    { "delay time", "Time between the echoes" },
    { "delay mix", "Balance between the dry signal and the echoes" },
    { "delay feedback", "How much of the delay is fed back: more echoes" },
    { "feedback", "How much of the output is fed back: more repeats" },
    { "lfo depth", "How far the LFO moves its target" },
    { "lfo rate", "Speed of the LFO" },
    { "depth", "How strongly the modulation acts" },
    { "rate", "Speed of the modulation" },
    { "attack", "Time to rise to full level" },
    { "decay", "Time to fall to the sustain level" },
    { "sustain", "Level held while the note is on" },
    { "release", "Time to fade out after the note ends" },
    { "hold", "Time the peak level is held" },
    { "cutoff", "Cutoff frequency of the filter" },
    { "resonance", resonance },
    { "reso", resonance },
    { "high-pass", highPass },
    { "highpass", highPass },
    { "low-pass", lowPass },
    { "lowpass", lowPass },
    { "lp / hp", "Switches the filter between low-pass and high-pass" },
    { "low cut", "Removes the lowest frequencies" },
    { "high cut", "Removes the highest frequencies" },
    { "filter", "Filter setting" },
    { "drive", "Saturation: adds harmonics and warmth" },
    { "saturation", "Soft clipping: adds harmonics and warmth" },
    { "crush", "Bit and sample-rate reduction" },
    { "bits", "Bit depth: fewer bits, more grit" },
    { "downsample", "Sample-rate reduction: lower rates, more aliasing" },
    { "dry/wet", dryWet },
    { "dry / wet", dryWet },
    { "mix", dryWet },
    { "master", outputLevel },
    { "output", outputLevel },
    { "input", "Input level" },
    { "gain", level },
    { "volume", level },
    { "level", level },
    { "pan", "Stereo position" },
    { "width", "Stereo width" },
    { "spread", "How far the voices spread across the stereo field" },
    { "fine", "Fine tuning in cents" },
    { "octave", "Pitch shift in octaves" },
    { "transpose", "Pitch shift in semitones" },
    { "pitch", "Pitch shift" },
    { "tune", "Tuning of the sound" },
    { "glide", "Time to slide from one pitch to the next" },
    { "velocity", "How much playing strength changes the sound" },
    { "voices", "Number of voices" },
    { "density", "How many grains play at once" },
    { "size", "Length of each grain" },
    { "spray", "Random offset of each grain's start" },
    { "position", "Where in the sound playback starts" },
    { "scan", "Speed at which the play position moves" },
    { "window", "Shape of the fade around each grain" },
    { "reverse", "Play backwards" },
    { "loop", "Repeat the section while it plays" },
    { "sync", "Lock the timing to the song's tempo" },
    { "division", division },
    { "div", division },
    { "duty", "Share of each step that is on" },
    { "gate", "Share of each step that sounds" },
    { "shutter", "Rhythmic muting of the signal" },
    { "tape", "Tape character: wow, flutter and saturation" },
    { "vinyl", "Record character: crackle and wear" },
    { "grain", "Granular texture" },
    { "chance", "Probability that the effect plays" },
    { "intensity", "Strength of the effect" },
    { "slices", "Number of slices" },
    { "smooth", "Smoothing between changes" },
    { "morph", "Blend between the two shapes" },
    { "freeze", "Hold the current sound" },
    { "mono", "Sum the signal to mono" },
    { "choke", "A new note cuts off the one before" },
    { "sensitiv", "How easily the input triggers it" },
    { "threshold", "Level above which it acts" },
    { "time", "Length of the effect in time" },
    { "amount", "How much of the effect is applied" },
} };

void setHelp (juce::Component& c, const juce::String& name, const juce::String& text)
{
    auto& properties = c.getProperties();
    // These are the keys findHelp looks for first on its way up from the control under the mouse.
    properties.set (property::helpName, name);
    // An empty text still names the control; findHelp then fills the text from the dictionary by
    // this name.
    properties.set (property::helpText, text);
}

juce::String helpTextFor (const juce::String& name)
{
    // All keywords are lower case, so lowering the name makes the match ignore case.
    const auto lower = name.toLowerCase();

    // First hit in table order wins. "Output Gain" meets "output" before "gain" and gets the
    // output-level text. "Sensitivity" is caught by the stem "sensitiv".
    for (const auto& entry : helpDictionary)
        if (lower.contains (entry.keyword))
            return entry.text;

    // A name with no keyword in it gives an empty string.
    return {};
}

juce::String titleCase (const juce::String& text)
{
    // Only text equal to its own upper-case form is changed; mixed-case labels come back as given.
    // "LFO RATE" is changed, "Lfo Rate" is not.
    if (text.isEmpty() || text != text.toUpperCase())
        return text;

    // Split at every blank, empty pieces included, so runs of blanks survive
    // the join below.
    juce::StringArray pieces;
    pieces.addTokens (text.toLowerCase(), " ", "");

    // Lower case, since the pieces were lowered before this test.
    static const juce::StringArray acronyms { "lfo", "lp", "hp", "bp", "fx", "daw", "bpm", "adsr" };

    for (auto& piece : pieces)
    {
        // An empty piece or one starting with a digit or sign stays lower-cased: "2ND" becomes
        // "2nd".
        if (! juce::CharacterFunctions::isLetter (piece[0]))
            continue;

        // Whole pieces only: "LFO2" lowers to "lfo2", which is not listed, so it becomes "Lfo2".
        if (acronyms.contains (piece))
            piece = piece.toUpperCase();
        else
            piece = piece.substring (0, 1).toUpperCase() + piece.substring (1);
    }

    // Joined with single blanks; the empty pieces rebuild the original runs of blanks.
    return pieces.joinIntoString (" ");
}
} // namespace qv
