#pragma once

#include <juce_core/juce_core.h>

// Checks on the files the host tool is asked to write, made before any work
// is done, so that a mistake costs no render and destroys nothing.
namespace outputfiles
{
// True when both name the same existing file: the same name, another name
// through a symbolic link, or a hard link (the same file by identity).
bool isSameFile (const juce::File& a, const juce::File& b);

// Makes sure the folder an output file goes into exists. A missing folder is
// created only when allowed (createMissing), and then `created` is set.
// False with a message otherwise, or when it cannot be created (with the
// system's reason).
bool prepareFolderFor (const juce::File& file, bool createMissing, bool& created, juce::String& error);
} // namespace outputfiles
