#include "TesselProcessor.h"

// The entry point through which JUCE's plug-in wrapper creates each instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new TesselProcessor(); }
