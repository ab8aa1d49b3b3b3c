/*
 * Converts between a hosted plug-in's parameters and the text a user types or reads. Text IDs are
 * matched through the numeric form the VST3 wrapper derives from them, and textIdOf maps that form
 * back over knownIds. isDiscrete decides which path each parameter takes. Discrete parameters go
 * through texts sampled at evenly spaced normalised positions. Others go through numbers checked
 * against the values printed at both ends of the range, then converted by the plug-in's own
 * getValueForText.
 */
#include "tools/host/HostedParameters.h"

#include "common/effects/EffectTable.h"

#include <cmath>
#include <cstdlib>

namespace hostedparams
{
juce::String vst3IdFor (const juce::String& parameterId)
{
    // The wrapper hashes the ID and clears the top bit (for hosts that
    // dislike negative IDs).
    const auto hash = (juce::uint32) parameterId.hashCode() & 0x7fffffffu;
    return juce::String (hash);
}

// Both forms are tried, so a caller may pass either; the first match in index order wins.
juce::HostedAudioProcessorParameter* find (juce::AudioPluginInstance& instance, const juce::String& id)
{
    const auto asVst3Id = vst3IdFor (id);

    for (int i = 0; i < instance.getParameters().size(); ++i)
        if (auto* parameter = instance.getHostedParameter (i))
            if (parameter->getParameterID() == asVst3Id || parameter->getParameterID() == id)
                return parameter;

    return nullptr;
}

bool isDiscrete (const juce::AudioProcessorParameter& parameter)
{
    const auto steps = parameter.getNumSteps();
    // Continuous parameters report JUCE's default step count, so only a real count of two or more
    // makes a parameter discrete.
    return steps >= 2 && steps != juce::AudioProcessor::getDefaultNumParameterSteps();
}

std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return std::nullopt;

    const auto utf8 = trimmed.toStdString();
    char* end = nullptr;
    const auto value = std::strtod (utf8.c_str(), &end);

    // Rejects a read that consumed nothing, trailing text such as "5 ms", and the "inf" and "nan"
    // that strtod accepts.
    if (end == utf8.c_str() || *end != '\0' || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

juce::StringArray choiceTexts (const juce::AudioProcessorParameter& parameter)
{
    juce::StringArray texts;
    if (isDiscrete (parameter))
    {
        // With 4 steps, lastIndex is 3 and the texts come from 0, 1/3, 2/3 and 1; isDiscrete keeps
        // lastIndex at least 1, so the division never meets zero.
        const auto lastIndex = parameter.getNumSteps() - 1;
        for (int i = 0; i <= lastIndex; ++i)
            texts.add (parameter.getText ((float) i / (float) lastIndex, 64));
    }
    return texts;
}

juce::String choiceList (const juce::AudioProcessorParameter& parameter)
{
    juce::StringArray entries;
    const auto texts = choiceTexts (parameter);
    for (int i = 0; i < texts.size(); ++i)
        entries.add (texts[i] + " (#" + juce::String (i) + ")");
    return entries.joinIntoString (", ");
}

juce::String displayText (const juce::AudioProcessorParameter& parameter, float normalised)
{
    auto text = parameter.getText (normalised, 64).trim();

    // A number printed with float's full precision ("5.0000000") is shown
    // as a musician reads it: three decimals at most, one at least.
    if (! isDiscrete (parameter) && text.fromFirstOccurrenceOf (".", false, false).length() > 3)
        if (const auto number = parseNumber (text))
        {
            // "5.0000000" parses to 5 and becomes "5.000"; the loop trims it to "5.0", stopping
            // once the decimals are just "0". "2.5000" ends as "2.5".
            text = juce::String (*number, 3);
            while (text.endsWithChar ('0') && ! text.fromLastOccurrenceOf (".", false, false).equalsIgnoreCase ("0"))
                text = text.dropLastCharacters (1);
        }

    const auto label = parameter.getLabel().trim();
    return label.isEmpty() ? text : text + " " + label;
}

std::optional<float> normalisedFor (const juce::AudioProcessorParameter& parameter, const juce::String& plainText,
                                    juce::String& error)
{
    const auto name = parameter.getName (64);
    const auto given = plainText.trim();

    if (isDiscrete (parameter))
    {
        // The texts the plug-in shows come first: "8" is the choice "8", not
        // the ninth entry of a list.
        const auto texts = choiceTexts (parameter);
        const auto lastIndex = texts.size() - 1;
        for (int i = 0; i <= lastIndex; ++i)
            if (texts[i].equalsIgnoreCase (given))
                return (float) i / (float) lastIndex;

        // A position in the list only in its own form, "#3".
        if (given.startsWithChar ('#'))
        {
            const auto position = parseNumber (given.substring (1));
            // Only whole positions from 0 to lastIndex count: with eight choices "#3" gives 3/7,
            // while "#2.5" and "#8" fall through to the error.
            if (position.has_value() && *position == std::floor (*position) && *position >= 0.0
                && *position <= lastIndex)
                return (float) (*position / lastIndex);
        }

        error = "\"" + given + "\" is no value of " + name + ": give one of " + texts.joinIntoString (", ")
                + ", or a position #0 to #" + juce::String (lastIndex);
        return std::nullopt;
    }

    // A number may carry the parameter's unit, as the listing shows it ("5 ms").
    auto numberText = given;
    const auto label = parameter.getLabel().trim();
    // Case is ignored and the spaces before the unit are dropped: "5 ms" and "5MS" with label "ms"
    // both leave "5".
    if (label.isNotEmpty() && numberText.endsWithIgnoreCase (label))
        numberText = numberText.dropLastCharacters (label.length()).trim();

    const auto number = parseNumber (numberText);
    if (! number.has_value())
    {
        error = "not a number: \"" + given + "\"";
        return std::nullopt;
    }

    // The texts at both ends of the travel give the plain range.
    const auto lowest = parseNumber (parameter.getText (0.0f, 64));
    const auto highest = parseNumber (parameter.getText (1.0f, 64));

    if (lowest.has_value() && highest.has_value())
    {
        // The slack scales with the span, so rounded end texts still admit the ends: 1.95e-5 for
        // 0.5 to 20, and never below 1e-6.
        const auto tolerance = 1.0e-6 * juce::jmax (1.0, std::abs (*highest - *lowest));
        if (*number < juce::jmin (*lowest, *highest) - tolerance
            || *number > juce::jmax (*lowest, *highest) + tolerance)
        {
            error = name + " takes " + juce::String (*lowest) + " to " + juce::String (*highest) + ", not " + given;
            return std::nullopt;
        }
    }

    return parameter.getValueForText (numberText);
}

juce::String rangeText (const juce::AudioProcessorParameter& parameter)
{
    if (isDiscrete (parameter))
        return juce::String (parameter.getNumSteps()) + " choices";
    // Only the number is kept from the low end, so the unit appears once: "0.5 ms" and "20.0 ms"
    // give "0.5 to 20.0 ms".
    return displayText (parameter, 0.0f).upToFirstOccurrenceOf (" ", false, false) + " to "
           + displayText (parameter, 1.0f);
}

const juce::StringArray& knownIds()
{
    // Built once on first use: the documented IDs, then an _chance and an _amt ID for each effect
    // name, in effectNames order.
    static const juce::StringArray ids = []
    {
        juce::StringArray result { "freq", "lock", "length", "slices", "random", "mix", "feedback", "smooth" };
        for (const auto& fx : effectNames())
        {
            result.add (fx + "_chance");
            result.add (fx + "_amt");
        }
        return result;
    }();
    return ids;
}

const juce::StringArray& effectNames()
{
    static const juce::StringArray names (fxIds.data(), numFx);
    return names;
}

juce::String textIdOf (const juce::HostedAudioProcessorParameter& parameter)
{
    for (const auto& id : knownIds())
        if (vst3IdFor (id) == parameter.getParameterID())
            return id;
    return {};
}
} // namespace hostedparams
