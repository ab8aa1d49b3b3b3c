#pragma once

#include <filesystem>
#include <map>
#include <string>

// What an Ardour session file (.ardour) holds for one VST3 plug-in on a
// track: the values of Ardour's own controls for it, which its generic
// controls and automation lanes start from, and the preset Ardour recorded.
namespace sessionfile
{
struct SavedPlugin
{
    bool found = false;
    std::map<std::string, double> controls; // control name -> normalised value
    std::string lastPresetLabel;
    bool changedSinceLastPreset = false; // Ardour's mark that the preset was edited since it was chosen
};

// The first VST3 processor in the file with this unique id.
SavedPlugin readVst3Plugin (const std::filesystem::path& file, const std::string& uniqueId);
} // namespace sessionfile
