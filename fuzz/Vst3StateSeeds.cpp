#include "tests/rawhost/LockingHost.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

// Writes the VST3 state fuzzer's starting corpus through the built bundle:
// the component's state on every factory program, and on each with a few
// values edited by the host, each behind the fuzzer's two bytes of stream
// behaviour (a well-behaved stream).
namespace
{
using namespace Steinberg;

bool writeSeed (const std::string& folder, const std::string& name, const std::vector<char>& state)
{
    std::ofstream out (folder + "/" + name + ".vst3state", std::ios::binary);
    const char prefix[2] = { 0, 0 };
    out.write (prefix, 2);
    out.write (state.data(), (std::streamsize) state.size());
    return (bool) out;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: ondrel_vst3_state_seeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code failed;
    std::filesystem::create_directories (folder, failed);
    if (failed)
        return 1;

    std::string error;
    auto module = rawhost::Vst3Module::load (ONDREL_VST3_BUNDLE, error);
    rawhost::LockingHost host;
    if (module == nullptr || ! host.start (module, {}, error) || ! host.programParameter().has_value())
    {
        std::fprintf (stderr, "cannot start the plug-in: %s\n", error.c_str());
        return 1;
    }

    const auto programId = *host.programParameter();
    const auto steps = host.parameterInfo (programId)->stepCount;
    bool written = true;
    for (int32 program = 0; program <= steps; ++program)
    {
        host.setParameter (programId, (double) program / (double) steps);
        written = writeSeed (folder, "program-" + std::to_string (program), host.componentState()) && written;

        // Every other parameter moved by the host, and the bypass on.
        int index = 0;
        for (const auto& info : host.parameters())
            if (info.id != programId && (index++ % 2) == 0)
                host.setParameter (info.id, (double) ((program + index) % 7) / 6.0);
        written =
            writeSeed (folder, "program-" + std::to_string (program) + "-edited", host.componentState()) && written;
    }
    host.shutDown();
    return written ? 0 : 1;
}
