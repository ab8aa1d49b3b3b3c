#include "HostedParameters.h"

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

    if (end == utf8.c_str() || *end != '\0' || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

std::optional<float> normalisedFor (const juce::AudioProcessorParameter& parameter, const juce::String& plainText,
                                    juce::String& error)
{
    const auto name = parameter.getName (64);
    const auto number = parseNumber (plainText);

    if (isDiscrete (parameter))
    {
        const auto lastIndex = parameter.getNumSteps() - 1;

        if (number.has_value())
        {
            if (*number != std::floor (*number) || *number < 0.0 || *number > lastIndex)
            {
                error = "\"" + plainText + "\" is no value of " + name + " (0 to " + juce::String (lastIndex) + ")";
                return std::nullopt;
            }
            return (float) (*number / lastIndex);
        }

        // A choice given by its text, such as "1/8" or "On".
        const auto value = parameter.getValueForText (plainText.trim());
        if (parameter.getText (value, 64).equalsIgnoreCase (plainText.trim()))
            return value;

        error = "\"" + plainText + "\" is no value of " + name;
        return std::nullopt;
    }

    if (! number.has_value())
    {
        error = "not a number: \"" + plainText + "\"";
        return std::nullopt;
    }

    // The texts at both ends of the travel give the plain range.
    const auto lowest = parseNumber (parameter.getText (0.0f, 64));
    const auto highest = parseNumber (parameter.getText (1.0f, 64));

    if (lowest.has_value() && highest.has_value())
    {
        const auto tolerance = 1.0e-6 * juce::jmax (1.0, std::abs (*highest - *lowest));
        if (*number < juce::jmin (*lowest, *highest) - tolerance
            || *number > juce::jmax (*lowest, *highest) + tolerance)
        {
            error = name + " takes " + juce::String (*lowest) + " to " + juce::String (*highest) + ", not "
                    + plainText.trim();
            return std::nullopt;
        }
    }

    return parameter.getValueForText (plainText.trim());
}
} // namespace hostedparams
