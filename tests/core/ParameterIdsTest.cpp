#include "core/TesselProcessor.h"

#include <gtest/gtest.h>

// The ID table is what every caller in core/ (and the editor) names a
// parameter by: it must hold exactly the processor's parameters, in order.
TEST (ParameterIds, TheTableAndTheProcessorsParametersAgreeInOrder)
{
    TesselProcessor processor;

    juce::StringArray processorIds;
    for (auto* parameter : processor.getParameters())
    {
        // A plain processor holds only its own parameters; JUCE's bypass
        // parameter, should one appear, is not ours to name.
        if (parameter == processor.getBypassParameter())
            continue;

        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr) << parameter->getName (64);
        processorIds.add (ranged->getParameterID());
    }

    const auto table = paramIds::all();
    EXPECT_EQ (table, processorIds) << "table: " << table.joinIntoString (" ")
                                    << "\nprocessor: " << processorIds.joinIntoString (" ");

    for (const auto& id : table)
        EXPECT_NE (processor.apvts.getParameter (id), nullptr) << id;

    auto distinct = table;
    distinct.removeDuplicates (false);
    EXPECT_EQ (distinct.size(), table.size()) << "every ID names one parameter";
}

TEST (ParameterIds, EffectIdsAreTheEffectNameWithTheirSuffix)
{
    // Literals of their own, so that a change to the table shows here.
    EXPECT_EQ (fxChanceId (fxDouble), "double_chance");
    EXPECT_EQ (fxAmountId (fxDouble), "double_amt");
    EXPECT_EQ (fxChanceId (fxTape), "tape_chance");
    EXPECT_EQ (fxAmountId (fxCrush), "crush_amt");
}
