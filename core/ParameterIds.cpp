/*
 * Builds parameter IDs from the shared tables: all() gives the eight fixed IDs, then each effect's
 * chance and amount pair, eighteen more.
 */
#include "core/ParameterIds.h"

juce::StringArray paramIds::all()
{
    juce::StringArray ids;
    for (const auto* id : beforeEffects)
        ids.add (id);

    for (int i = 0; i < numFx; ++i)
    {
        ids.add (fxChanceId (i));
        ids.add (fxAmountId (i));
    }
    return ids;
}

juce::String fxChanceId (int effectIndex) { return juce::String (fxIds[(size_t) effectIndex]) + fxChanceSuffix; }
juce::String fxAmountId (int effectIndex) { return juce::String (fxIds[(size_t) effectIndex]) + fxAmountSuffix; }
