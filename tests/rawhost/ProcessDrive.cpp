/*
 * Builds the matrix of process-call cases and drives one case through a real plug-in instance. The
 * module is loaded and started in a LockingHost at 48 kHz with blocks of up to 256 samples, then
 * fed warm-up blocks followed by measured blocks of alternating lengths. Per block, program
 * changes go either through the controller or straight into the block's input changes, and
 * automation ramps ride along. Only measured blocks run inside the caller's watch and have their
 * output recorded into the outcome that unexpectedOutput judges.
 */
#include "tests/rawhost/ProcessDrive.h"

namespace rawhost
{
using namespace Steinberg;

// blockPrograms is tested first, so the name carries a single change kind. Stereo with program
// changes, playing and bypassed gives Stereo_ProgramChanges_Playing_Bypassed.
std::string ProcessCase::name() const
{
    std::string text = channels == 1 ? "Mono" : "Stereo";
    text += blockPrograms      ? "_BlockProgramsOnly"
            : programChanges   ? "_ProgramChanges"
            : parameterChanges ? "_ParameterChanges"
                               : "_NoChanges";
    text += playing ? "_Playing" : "_Stopped";
    text += bypass ? "_Bypassed" : "";
    return text;
}

std::vector<ProcessCase> allProcessCases()
{
    std::vector<ProcessCase> cases;
    // 2 widths × 4 change kinds × 2 transport states × 2 bypass states give 32 cases. Kind 1 is
    // parameters alone, 2 adds program changes, 3 is block programs alone and 0 is none, set in
    // field order: channels, parameterChanges, programChanges, blockPrograms, playing, bypass.
    for (const int32 channels : { 1, 2 })
        for (const int changes : { 0, 1, 2, 3 })
            for (const bool playing : { false, true })
                for (const bool bypass : { false, true })
                    cases.push_back (
                        { channels, changes == 1 || changes == 2, changes == 2, changes == 3, playing, bypass });
    return cases;
}

std::string unexpectedOutput (const ProcessCase& c, const ProcessOutcome& outcome)
{
    // Only bypassed cases are checked, and both flags must hold: output that equals the input yet
    // is all zero does not pass.
    if (c.bypass && ! (outcome.sounded && outcome.passedInputThrough))
        return "bypassed, yet the output was not the input";
    return {};
}

namespace
{
// The parameters a host automates: every third one that is neither the
// program nor the bypass.
std::vector<Vst::ParamID> automated (const LockingHost& host)
{
    std::vector<Vst::ParamID> ids;
    // index counts only parameters that pass the first two tests, so the picks are the 1st, 4th,
    // 7th and so on of the eligible ones in host order.
    int index = 0;
    for (const auto& info : host.parameters())
        if (info.id != host.programParameter() && info.id != host.bypassParameter() && index++ % 3 == 0)
            ids.push_back (info.id);
    return ids;
}

void noteOutput (const ProcessBlock& block, ProcessOutcome& outcome)
{
    for (int32 ch = 0; ch < block.channels(); ++ch)
        for (int32 i = 0; i < block.lastLength(); ++i)
        {
            const auto out = block.outputChannel (ch)[i];
            // These accumulate over all measured blocks: one nonzero sample anywhere sets sounded,
            // and one differing sample anywhere clears passedInputThrough.
            outcome.sounded = outcome.sounded || out != 0.0f;
            outcome.passedInputThrough = outcome.passedInputThrough && out == block.inputChannel (ch)[i];
        }
}

// Stands in during warm-up, so the caller's watch sees only measured process calls.
class NoWatch final : public ProcessWatch
{
public:
    void enter() noexcept override {}
    void exit() noexcept override {}
};
} // namespace

std::optional<ProcessOutcome> driveProcessCase (const std::string& bundle, const ProcessCase& c, ProcessWatch& watch,
                                                int measuredBlocks, std::string& error)
{
    auto module = Vst3Module::load (bundle, error);
    if (module == nullptr)
        return std::nullopt;

    constexpr int32 maxBlock = 256;
    LockingHost host;
    if (! host.start (module, { c.channels, 48000.0, maxBlock }, error))
        return std::nullopt;
    // Both parameters are dereferenced below.
    if (! host.programParameter() || ! host.bypassParameter())
    {
        error = "no program or no bypass parameter";
        return std::nullopt;
    }

    // Set once before any block, so every block of the case runs bypassed.
    if (c.bypass)
        host.setParameter (*host.bypassParameter(), 1.0);

    const auto ids = automated (host);
    const auto programSteps = host.parameterInfo (*host.programParameter())->stepCount;
    const Transport transport { c.playing, 128.0, 4, 4 };
    ProcessBlock block (c.channels, maxBlock, 48000.0);
    NoWatch warmUp;
    ProcessOutcome outcome;

    constexpr int warmUpBlocks = 16;
    for (int n = 0; n < warmUpBlocks + measuredBlocks; ++n)
    {
        // Program changes as a host makes them: the controller first, then
        // the same value in the next block (setParameter queues it).
        if (c.programChanges && n % 8 == 4)
            host.setParameter (*host.programParameter(), (double) ((n / 8) % (programSteps + 1)) / programSteps);

        // Full blocks and shorter ones, a ramp of two points per parameter.
        const auto samples = n % 2 == 0 ? maxBlock : 100;
        // runBlock calls this to fill the block's input changes, and the by-reference capture
        // gives it this iteration's n and samples. Program values step through stepCount + 1
        // normalized values, one per 8 blocks: with 3 steps, n = 4, 12, 20, 28 give 0, 1/3, 2/3,
        // 1, and n = 36 wraps to 0.
        const auto automate = [&] (ParameterChanges& in)
        {
            // A program the controller never heard of: one the block sends
            // every 8 blocks, a new one each time, so that the block's
            // output change is written too.
            if (c.blockPrograms && n % 8 == 4)
                in.add (*host.programParameter(), 0, (double) ((n / 8) % (programSteps + 1)) / programSteps);
            if (! c.parameterChanges)
                return;
            for (size_t i = 0; i < ids.size(); ++i)
            {
                // Each parameter ramps from phase at offset 0 to its mirror at mid-block. For n =
                // 17 and i = 2, (119 + 6) % 32 = 29, giving 29/31 ≈ 0.935 at offset 0 and ≈ 0.065
                // at sample 50 of a 100-sample block.
                const auto phase = (double) ((n * 7 + (int) i * 3) % 32) / 31.0;
                in.add (ids[i], 0, phase);
                in.add (ids[i], samples / 2, 1.0 - phase);
            }
        };

        // The first 16 blocks settle the plug-in under NoWatch and are not recorded.
        const auto measured = n >= warmUpBlocks;
        if (host.runBlock (block, samples, transport, automate, measured ? &watch : &warmUp) != kResultTrue)
        {
            // The block number counts warm-up blocks too.
            error = "process failed in block " + std::to_string (n);
            return std::nullopt;
        }
        if (measured)
            noteOutput (block, outcome);
    }

    // Reached only when every block succeeded.
    host.shutDown();
    return outcome;
}
} // namespace rawhost
