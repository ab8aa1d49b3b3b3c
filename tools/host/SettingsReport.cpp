/*
 * Builds the text the host prints about an instance. Parameter texts come through hostedparams as
 * the plug-in displays them, and vary ranges come from the XML in the instance's saved state.
 * describe and randomness each call varyRanges, which fetches the full state anew. listeningBeats
 * and beatsText turn the step and slice count into a musical length.
 */
#include "tools/host/SettingsReport.h"

#include "tools/host/HostState.h"
#include "tools/host/HostedParameters.h"

#include <cmath>

namespace settingsreport
{
namespace
{
// Continuation lines are indented by this width, so their items line up under the first item.
constexpr int labelWidth = 10;

float normalisedOf (juce::AudioPluginInstance& instance, const juce::String& id)
{
    auto* parameter = hostedparams::find (instance, id);
    // A missing parameter reads as 0, so an effect the instance lacks counts as off and adds no
    // randomness source.
    return parameter == nullptr ? 0.0f : parameter->getValue();
}

// The vary ranges the state holds, by parameter ID, without the zero ones.
juce::StringPairArray varyRanges (juce::AudioPluginInstance& instance, juce::String& rate)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);

    juce::StringPairArray ranges;
    const auto xml = hoststate::pluginXml (state);
    // With no plug-in XML in the state, the ranges come back empty and rate is left unchanged.
    if (xml == nullptr)
        return ranges;

    if (const auto* vary = xml->getChildByName ("VARY"))
        for (int i = 0; i < vary->getNumAttributes(); ++i)
        {
            const auto name = vary->getAttributeName (i);
            const auto value = vary->getAttributeValue (i);
            // qv_rate is not a range, so it goes to the rate out-parameter instead. Other values
            // are rewritten with two decimals, and one that does not parse as a number reads as 0
            // and is dropped.
            if (name == "qv_rate")
                rate = value;
            else if (value.getDoubleValue() != 0.0)
                ranges.set (name, juce::String (value.getDoubleValue(), 2));
        }

    return ranges;
}
} // namespace

juce::String valueText (juce::AudioPluginInstance& instance, const juce::String& id)
{
    auto* parameter = hostedparams::find (instance, id);
    return parameter == nullptr ? juce::String ("?") : hostedparams::displayText (*parameter, parameter->getValue());
}

juce::String programText (juce::AudioPluginInstance& instance)
{
    const auto current = instance.getCurrentProgram();
    return juce::String (current) + " \"" + instance.getProgramName (current) + "\"";
}

juce::StringArray wrapped (const juce::String& label, const juce::StringArray& items, int width)
{
    juce::StringArray lines;
    auto line = (label + ":").paddedRight (' ', labelWidth);
    bool lineHasItem = false;

    for (int i = 0; i < items.size(); ++i)
    {
        // Each item but the last carries its comma, so the comma counts toward the width and never
        // lands alone on the next line.
        const auto item = items[i] + (i + 1 < items.size() ? "," : "");
        // Example: at width 100, a line of 95 characters and the item "mix 50%," (8 characters)
        // give 95 + 1 + 8 = 104, which starts a new line. The lineHasItem test puts the first item
        // on each line even when it is wider than the width, so no line is left empty.
        if (lineHasItem && line.length() + 1 + item.length() > width)
        {
            lines.add (line);
            line = juce::String().paddedRight (' ', labelWidth);
            lineHasItem = false;
        }
        line += (lineHasItem ? " " : "") + item;
        lineHasItem = true;
    }

    // The last line is always added, so with no items the result is the label alone.
    lines.add (line);
    return lines;
}

juce::StringArray describe (juce::AudioPluginInstance& instance)
{
    juce::StringArray slicer;
    for (const auto* id : { "freq", "lock", "length", "slices", "random", "mix", "feedback", "smooth" })
        slicer.add (juce::String (id) + " " + valueText (instance, id));

    juce::StringArray effects;
    for (const auto& fx : hostedparams::effectNames())
        effects.add (normalisedOf (instance, fx + "_chance") > 0.0f
                         ? fx + " " + valueText (instance, fx + "_chance") + "/" + valueText (instance, fx + "_amt")
                         : fx + " off");

    juce::String rate;
    const auto ranges = varyRanges (instance, rate);
    juce::StringArray vary;
    for (const auto& id : ranges.getAllKeys())
        vary.add (id + " " + ranges[id]);
    if (vary.isEmpty())
        vary.add ("none");
    else if (rate.isNotEmpty())
        vary.add ("at rate #" + rate);

    juce::StringArray lines;
    lines.add ((juce::String ("Program:").paddedRight (' ', labelWidth)) + programText (instance));
    lines.addArray (wrapped ("Slicer", slicer));
    lines.addArray (wrapped ("Effects", effects)); // chance/intensity
    lines.addArray (wrapped ("Vary", vary));
    return lines;
}

juce::String randomness (juce::AudioPluginInstance& instance)
{
    juce::StringArray sources;
    if (normalisedOf (instance, "random") > 0.0f)
        sources.add ("random slice order " + valueText (instance, "random"));

    int effects = 0;
    for (const auto& fx : hostedparams::effectNames())
        effects += normalisedOf (instance, fx + "_chance") > 0.0f ? 1 : 0;
    if (effects > 0)
        sources.add (juce::String (effects) + (effects == 1 ? " effect" : " effects") + " rolled by chance");

    juce::String rate;
    // Only the number of ranges matters here, so the rate is read and discarded.
    if (const auto ranges = varyRanges (instance, rate).size(); ranges > 0)
        sources.add (juce::String (ranges) + (ranges == 1 ? " vary range" : " vary ranges"));

    return sources.joinIntoString (", ");
}

std::optional<double> listeningBeats (juce::AudioPluginInstance& instance)
{
    // The step is a note value "1/N" of a whole note (four beats).
    const auto step = valueText (instance, "freq");
    // Text after the first "1/", so "1/8" gives "8". When there is no "1/" the startsWith test
    // below rejects the step.
    const auto denominator = hostedparams::parseNumber (step.fromFirstOccurrenceOf ("1/", false, false));
    const auto slices = hostedparams::parseNumber (valueText (instance, "slices"));

    if (! step.startsWith ("1/") || ! denominator.has_value() || *denominator <= 0.0 || ! slices.has_value()
        || *slices < 1.0)
        return std::nullopt;

    // Example: step "1/8" with 4 slices gives 4 * 4 / 8 = 2 beats.
    return *slices * 4.0 / *denominator;
}

juce::String beatsText (double beats)
{
    const auto plural = [] (double count, const char* unit)
    {
        // Whole counts print without decimals, and others print with two.
        const auto number = count == std::floor (count) ? juce::String ((int) count) : juce::String (count, 2);
        return number + " " + unit + (count == 1.0 ? "" : "s");
    };

    // Only whole multiples of four beats become bars: 8 gives "2 bars", while 6 stays "6 beats".
    if (beats >= 4.0 && std::fmod (beats, 4.0) == 0.0)
        return plural (beats / 4.0, "bar");
    // A fraction whose reciprocal is whole, such as 0.25, gives "1/4 beat". 0.75 falls through to
    // "0.75 beats".
    if (beats < 1.0 && beats > 0.0 && std::fmod (1.0 / beats, 1.0) == 0.0)
        return "1/" + juce::String ((int) (1.0 / beats)) + " beat";
    return plural (beats, "beat");
}
} // namespace settingsreport
