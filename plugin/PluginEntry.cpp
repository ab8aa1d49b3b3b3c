#include "core/TesselProcessor.h"
#include "editor/TesselEditor.h"

// The entry point through which JUCE's plug-in wrapper creates each instance:
// the processor, with the window it offers the host.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* processor = new TesselProcessor();
    processor->setEditorFactory ([] (TesselProcessor& owner) { return new TesselEditor (owner); });
    return processor;
}
