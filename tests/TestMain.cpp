#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// The one place that starts JUCE for a test binary: the message manager and
// everything else that instances need live for the whole run, and no plug-in
// instance lives in a global.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
