#pragma once

#include "TransportPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// Plays a buffer through a prepared processor block by block, as a host's
// audio callback does, with the given play head. Block sizes are taken from
// the list in turn (cycled) and never exceed the size the processor was
// prepared for; a block also ends where the play head's loop jumps.
// The input's channels feed the processor's inputs (a mono input feeds all
// of them); the result has the processor's output channels and the input's
// length.
juce::AudioBuffer<float> renderThrough (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                        TransportPlayHead& playHead, const std::vector<int>& blockSizes);

// True when every sample of the buffer is a finite number.
bool isFinite (const juce::AudioBuffer<float>& buffer);
