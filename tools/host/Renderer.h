#pragma once

#include "tools/host/TransportPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// Plays a buffer through a prepared processor block by block, as a host's
// audio callback does, with the given play head. Block sizes are taken from
// the list in turn (cycled) and never exceed the size the processor was
// prepared for; a block also ends where the play head's loop jumps.
// The input's channels feed the processor's inputs (a mono input feeds all
// of them); after the input, tailSamples of silence follow with the play head
// running on, so that what rings on after the input is rendered too. The
// result has the processor's output channels and the input's length plus the
// tail.
juce::AudioBuffer<float> renderThrough (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                        TransportPlayHead& playHead, const std::vector<int>& blockSizes,
                                        int tailSamples = 0);

// True when every sample of the buffer is a finite number.
bool isFinite (const juce::AudioBuffer<float>& buffer);
