/*
 * Turns the benchmark results gathered by results() into markdown tables on a FILE stream and
 * checks them against fixed limits. printSummary prints a heading line with the run's settings,
 * then the sections for processing cases, references, scaling, memory, slice export and painting,
 * and finally the targets table. Each of the first five sections prints nothing when its results
 * are empty. Ratios are taken against the bare-reverb references, looked up by signal name, and
 * against the one-instance sequential scaling run. A missing or zero baseline shows as "-" or
 * leaves a target unmeasured, and the return value reports whether every measured target was met.
 */
#include "bench/BenchSummary.h"

#include "bench/PaintBench.h"
#include "testsupport/AllocationCounter.h"

#include <algorithm>
#include <string>
#include <vector>

namespace bench
{
namespace
{
// The limits the summary checks.
constexpr double everydayChopLimit = 2.5; // x the bare reverb, per frame
constexpr double soloEffectLimit = 4.0; // x the bare reverb, per frame
constexpr double worstBlockLimit = 3.0; // x the median block
constexpr double instanceScalingLimit = 1.2; // per-instance cost x one instance

// Fraction of one core the processing takes in real time: nanoseconds per frame times frames per
// second, over a billion nanoseconds per second. With sampleRate at 48000, 2000 ns per frame gives
// 0.096, printed as 9.60 %.
double coreShare (double nsPerFrame) { return nsPerFrame * sampleRate / 1.0e9; }

// Cost of the bare reverb on the same signal, stored under the key "reverb/" plus the signal name;
// returns 0 when no such reference was run, which ratioText and the targets read as having no
// baseline.
double reverbNsPerFrame (const std::string& signalName)
{
    const auto& references = results().references;
    const auto found = references.find ("reverb/" + signalName);
    return found != references.end() ? found->second.nsPerFrame : 0.0;
}

// printf-style formatting of a single double into a 64-byte buffer; snprintf truncates longer
// output rather than writing past it.
std::string format (const char* pattern, double value)
{
    char text[64];
    std::snprintf (text, sizeof (text), pattern, value);
    return text;
}

// Prints the ratio as e.g. "1.85 x"; a zero or negative denominator, as from a missing reference,
// yields "-" instead of a division.
std::string ratioText (double numerator, double denominator)
{
    return denominator > 0.0 ? format ("%.2f x", numerator / denominator) : std::string ("-");
}

// Picks the largest unit the size reaches: 1023 gives "1023 B", 1536 gives "1.5 KiB" and 3145728
// gives "3.00 MiB".
std::string bytesText (uint64_t bytes)
{
    if (bytes >= 1024 * 1024)
        return format ("%.2f MiB", (double) bytes / (1024.0 * 1024.0));
    if (bytes >= 1024)
        return format ("%.1f KiB", (double) bytes / 1024.0);
    return std::to_string (bytes) + " B";
}

// One row of the targets table. what names the check, figure is the measured value as text and
// limit the allowed one. A target left unmeasured prints "not measured" and counts in neither
// total in printSummary, and met is only ever set together with measured.
struct Target
{
    std::string what;
    std::string figure;
    std::string limit;
    bool measured = false;
    bool met = false;
};

// First scaling result with the given subject, mode and instance count, in results() order, or
// nullptr when no such run exists.
const ScalingResult* findScaling (const std::string& subject, const std::string& mode, int instances)
{
    for (const auto& scaling : results().scaling)
        if (scaling.subject == subject && scaling.mode == mode && scaling.instances == instances)
            return &scaling;
    return nullptr;
}

// The per-instance cost of a scaling run against one instance of the same subject.
double scalingRatio (const ScalingResult& scaling)
{
    // The baseline is always the sequential single-instance run of the same subject, whatever the
    // mode of the run being rated. The result is 0 when that run is missing or took no time, so
    // callers treat 0 as no figure; 1.10 ns against 1.00 ns gives 1.10.
    const auto* one = findScaling (scaling.subject, "sequential", 1);
    return one != nullptr && one->nsPerFrame > 0.0 ? scaling.nsPerFrame / one->nsPerFrame : 0.0;
}

// Slowest block that took a capture over the median block, with the number of such blocks in
// brackets, e.g. "2.40 x (12)".
std::string captureText (const BlockStats& stats)
{
    if (stats.captures == 0)
        return "no capture";
    return ratioText (stats.captureWorstNs, stats.medianNs) + " (" + std::to_string (stats.captures) + ")";
}

// The checksum, flagged when the passes of a case did not produce the same output.
std::string checksumText (const CaseResult& result)
{
    return result.checksum + (result.passesAgree ? "" : " PASSES DIFFER");
}

// One row per processing case, in results() order. The core column uses coreShare, and the
// bare-reverb column looks up the reference on the same signal. The slice-starts column shows "-"
// when stats.steps is 0.
void printCases (std::FILE* out, const RunLength& run)
{
    if (results().cases.empty())
        return;

    std::fprintf (out, "\n### Processing (TesselProcessor::processBlock)\n\n");
    std::fprintf (out,
                  "Each block counts with its fastest of %d passes (ns/frame is their mean, worst and median are "
                  "over them); raw: the mean and the slowest block over every pass as timed. Captures: the slowest "
                  "block that took a capture against the median, and how many did; slice starts: the median of the "
                  "blocks in which a slice starts against the median.\n\n",
                  run.passes);
    std::fprintf (out,
                  "| case | signal | ns/frame | core at 48 kHz | x bare reverb | worst/median block | raw ns/frame "
                  "| raw worst/median | captures: worst/median | slice starts: median/median | checksum "
                  "(fnv1a/abs sum) |\n");
    std::fprintf (out, "| --- | --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | --- |\n");

    for (const auto& result : results().cases)
        std::fprintf (
            out, "| %s | %s | %.2f | %.2f %% | %s | %s | %.2f | %s | %s | %s | %s |\n", result.caseName.c_str(),
            result.signalName.c_str(), result.nsPerFrame, 100.0 * coreShare (result.nsPerFrame),
            ratioText (result.nsPerFrame, reverbNsPerFrame (result.signalName)).c_str(),
            ratioText (result.stats.worstNs, result.stats.medianNs).c_str(), result.rawNsPerFrame,
            ratioText (result.rawStats.worstNs, result.rawStats.medianNs).c_str(), captureText (result.stats).c_str(),
            result.stats.steps > 0 ? ratioText (result.stats.stepMedianNs, result.stats.medianNs).c_str() : "-",
            checksumText (result).c_str());
}

// One row per reference entry, in the container's iteration order; the raw ns/frame column shows
// "-" when rawNsPerFrame is not positive.
void printReferences (std::FILE* out)
{
    if (results().references.empty())
        return;

    std::fprintf (out, "\n### References (same frames, same run)\n\n");
    std::fprintf (out, "| reference | signal | ns/frame | core at 48 kHz | worst/median block | raw ns/frame | raw "
                       "worst/median | checksum |\n");
    std::fprintf (out, "| --- | --- | ---: | ---: | ---: | ---: | ---: | --- |\n");

    for (const auto& [key, result] : results().references)
        std::fprintf (out, "| %s | %s | %.2f | %.2f %% | %s | %s | %s | %s |\n", result.caseName.c_str(),
                      result.signalName.c_str(), result.nsPerFrame, 100.0 * coreShare (result.nsPerFrame),
                      ratioText (result.stats.worstNs, result.stats.medianNs).c_str(),
                      result.rawNsPerFrame > 0.0 ? format ("%.2f", result.rawNsPerFrame).c_str() : "-",
                      ratioText (result.rawStats.worstNs, result.rawStats.medianNs).c_str(),
                      checksumText (result).c_str());
}

// One row per scaling run. The x one instance column is "-" when scalingRatio finds no baseline,
// and the slowest-thread column is only filled for parallel runs.
void printScaling (std::FILE* out)
{
    if (results().scaling.empty())
        return;

    std::fprintf (out, "\n### Scaling (cost per instance; processor on \"Everyday Chop\", drums)\n\n");
    std::fprintf (out, "Per-instance cost from the median block (a group of instances counts as one block) of the "
                       "quietest of the stretches; the mean over all of them is shown too. The bare reverb runs the "
                       "same way as the yardstick for what the machine itself "
                       "loses with more instances (caches, memory bandwidth, shared cores).\n\n");
    std::fprintf (out,
                  "| subject | instances | mode | ns/frame per instance | x one instance | mean ns/frame | slowest "
                  "thread | outputs |\n");
    std::fprintf (out, "| --- | ---: | --- | ---: | ---: | ---: | ---: | --- |\n");

    for (const auto& scaling : results().scaling)
    {
        const auto ratio = scalingRatio (scaling);
        std::fprintf (out, "| %s | %d | %s | %.2f | %s | %.2f | %s | %s |\n", scaling.subject.c_str(),
                      scaling.instances, scaling.mode.c_str(), scaling.nsPerFrame,
                      ratio > 0.0 ? format ("%.2f x", ratio).c_str() : "-", scaling.meanNsPerFrame,
                      scaling.mode == "parallel" ? format ("%.2f", scaling.worstThreadNsPerFrame).c_str() : "-",
                      scaling.outputsAgree ? "identical" : "DIFFER");
    }
}

// Held bytes are net of frees, so they can be negative; the sign is printed before the unsigned
// text, so -2048 gives "-2.0 KiB".
std::string signedBytesText (int64_t bytes)
{
    if (bytes >= 0)
        return bytesText ((uint64_t) bytes);

    std::string text (1, '-');
    text.append (bytesText ((uint64_t) -bytes));
    return text;
}

// Prints nothing without memory results, and only a one-line note when allocation counting is not
// in the build. When malloc counting is missing, both held columns show "-". Ring and non-ring
// figures are split by subtracting the ring's share from each total.
void printMemory (std::FILE* out)
{
    if (results().memory.empty())
        return;

    if (! ondrel::test::allocationCountingAvailable())
    {
        std::fprintf (out, "\n### Memory per instance: not counted in this build\n");
        return;
    }

    const auto held = ondrel::test::mallocCountingAvailable();
    std::fprintf (out, "\n### Memory per instance\n\n");
    std::fprintf (out,
                  "Held: heap bytes the instance holds after construction and one prepareToPlay (allocator usable "
                  "sizes, net of what was freed meanwhile)%s. Requested: bytes asked for by the first prepareToPlay "
                  "itself.\n\n",
                  held ? "" : " - not available in this build, operator new only");
    std::fprintf (out, "| rate | ring length | ring held | everything else held | first prepare requested: ring / "
                       "rest (allocations) | construction requested | second prepare: allocations / bytes / frees |\n");
    std::fprintf (out, "| ---: | ---: | ---: | ---: | ---: | ---: | ---: |\n");

    for (const auto& memory : results().memory)
        std::fprintf (out, "| %.0f Hz | %d | %s | %s | %s / %s (%llu) | %s | %llu / %llu / %llu |\n", memory.rate,
                      memory.ringLength, held ? signedBytesText (memory.ringHeldBytes).c_str() : "-",
                      held ? signedBytesText (memory.heldBytes - memory.ringHeldBytes).c_str() : "-",
                      bytesText (memory.ringBytes).c_str(), bytesText (memory.prepareBytes - memory.ringBytes).c_str(),
                      (unsigned long long) memory.prepareCalls, bytesText (memory.constructionBytes).c_str(),
                      (unsigned long long) memory.secondPrepareCalls, (unsigned long long) memory.secondPrepareBytes,
                      (unsigned long long) memory.secondPrepareReleases);
}

// Per-rate export timings. The file column reads "NOT WRITTEN" when written is false, and both
// ratios divide by the plain memcpy time.
void printExports (std::FILE* out)
{
    if (results().exports.empty())
        return;

    std::fprintf (out, "\n### Slice export (the longest slice, half the ring; medians)\n\n");
    std::fprintf (out,
                  "Runs on the message thread inside the drag gesture. Plain copy: memcpy of the same samples into "
                  "a buffer; slice copy: SliceEngine::copySlice; export: the copy, the 24-bit WAV file written, "
                  "checked and closed.\n\n");
    std::fprintf (out, "| rate | frames | file | plain copy | slice copy | x plain copy | export | x plain copy |\n");
    std::fprintf (out, "| ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |\n");

    for (const auto& e : results().exports)
        std::fprintf (out, "| %.0f Hz | %d | %s | %.2f ms | %.2f ms | %s | %.1f ms | %s |\n", e.rate, e.frames,
                      e.written ? bytesText ((uint64_t) e.fileBytes).c_str() : "NOT WRITTEN", e.plainCopyMs,
                      e.sliceCopyMs, ratioText (e.sliceCopyMs, e.plainCopyMs).c_str(), e.exportMs,
                      ratioText (e.exportMs, e.plainCopyMs).c_str());
}

// Builds the targets in a fixed order: one per "Everyday Chop" case, one for the worst solo effect
// and one for the worst block. Then come one per qualifying processor scaling run, and one for
// repeated prepare allocations when memory was counted.
std::vector<Target> evaluateTargets (const RunLength& run)
{
    std::vector<Target> targets;

    for (const auto& result : results().cases)
    {
        if (result.caseName != "Everyday Chop")
            continue;

        Target target;
        target.what = "\"Everyday Chop\" per frame vs bare reverb (" + result.signalName + ")";
        target.limit = format ("<= %.1f x", everydayChopLimit);
        // A case without a reference on its signal is left unmeasured, and its figure reads "-".
        const auto reverb = reverbNsPerFrame (result.signalName);
        target.measured = reverb > 0.0;
        target.figure = ratioText (result.nsPerFrame, reverb);
        target.met = target.measured && result.nsPerFrame / reverb <= everydayChopLimit;
        targets.push_back (target);
    }

    {
        Target target;
        target.limit = format ("<= %.1f x", soloEffectLimit);
        double worst = 0.0;
        std::string worstName;

        for (const auto& result : results().cases)
        {
            const auto reverb = reverbNsPerFrame (result.signalName);
            // Only cases whose name starts with "fx " (rfind at position 0 is a prefix test) and
            // that have a reference count. With none, the target stays unmeasured, with an empty
            // worst name and a figure of 0.00 x.
            if (result.caseName.rfind ("fx ", 0) != 0 || reverb <= 0.0)
                continue;

            target.measured = true;
            // The >= comparison lets a later case win a tie, so with two cases both at 3.00 x the
            // second is named.
            if (result.nsPerFrame / reverb >= worst)
            {
                worst = result.nsPerFrame / reverb;
                worstName = result.caseName + ", " + result.signalName;
            }
        }

        target.what = "every effect alone at chance 1, feedback 0.5, vs bare reverb (worst: " + worstName + ")";
        target.figure = format ("%.2f x", worst);
        target.met = target.measured && worst <= soloEffectLimit;
        targets.push_back (target);
    }

    {
        Target target;
        target.limit = format ("<= %.1f x", worstBlockLimit);
        double worst = 0.0;
        std::string worstName;

        for (const auto& result : results().cases)
        {
            // Cases without a positive median block are skipped, so the ratio never divides by
            // zero.
            if (result.stats.medianNs <= 0.0)
                continue;

            target.measured = true;
            const auto ratio = result.stats.worstNs / result.stats.medianNs;
            if (ratio >= worst)
            {
                worst = ratio;
                worstName = result.caseName + ", " + result.signalName;
            }
        }

        target.what = "worst block vs median block, fastest of " + std::to_string (run.passes)
                      + " passes, every case (worst: " + worstName + ")";
        target.figure = format ("%.2f x", worst);
        target.met = target.measured && worst <= worstBlockLimit;
        targets.push_back (target);
    }

    for (const auto& scaling : results().scaling)
    {
        // Only processor runs with more than one instance count: every parallel count, but
        // sequential runs only at 64 instances.
        if (scaling.subject != "processor" || scaling.instances == 1
            || (scaling.mode == "sequential" && scaling.instances != 64))
            continue;

        Target target;
        target.what =
            std::to_string (scaling.instances) + " instances (" + scaling.mode + ") per-instance cost vs one instance";
        if (scaling.mode == "parallel")
            target.what += ", one per hardware thread";
        target.limit = format ("<= %.1f x", instanceScalingLimit);

        const auto ratio = scalingRatio (scaling);
        target.measured = ratio > 0.0;
        target.figure = format ("%.2f x", ratio);
        // The bare reverb's ratio at the same mode and count is appended for comparison only; it
        // plays no part in met.
        if (const auto* reverb = findScaling ("bare reverb", scaling.mode, scaling.instances))
            target.figure += format (" (bare reverb: %.2f x)", scalingRatio (*reverb));
        target.met = target.measured && ratio <= instanceScalingLimit;
        targets.push_back (target);
    }

    // Checked only when memory was measured and counting works. The allocations of the second
    // prepare at every rate are summed, so a single allocation at any rate fails the target.
    if (! results().memory.empty() && ondrel::test::allocationCountingAvailable())
    {
        Target target;
        target.what = "second prepareToPlay at the same rate allocates nothing (44.1 to 192 kHz)";
        target.limit = "0";
        target.measured = true;
        uint64_t calls = 0;
        for (const auto& memory : results().memory)
            calls += memory.secondPrepareCalls;
        target.figure = std::to_string (calls) + " allocations";
        target.met = calls == 0;
        targets.push_back (target);
    }

    return targets;
}
} // namespace

// Sections print in a fixed order before the targets, and the targets table is printed even when
// it has no rows.
bool printSummary (std::FILE* out, const RunLength& run, bool realtimePriority)
{
    std::fprintf (out, "\n## ondrel_bench summary\n\n");
    std::fprintf (out,
                  "48 kHz stereo, %d-sample blocks, transport playing at 120 bpm; %d passes of %.0f s of audio per "
                  "case after %.1f s lead-in, %d stretches of %.0f s per scaling run; thread priority: %s.\n",
                  blockSize, run.passes, run.caseSeconds, run.warmUpSeconds, run.scalingStretches, run.scalingSeconds,
                  realtimePriority ? "real-time (SCHED_FIFO)" : "normal");

    printCases (out, run);
    printReferences (out);
    printScaling (out);
    printMemory (out);
    printExports (out);
    printPaintSummary (out);

    const auto targets = evaluateTargets (run);
    std::fprintf (out, "\n### Targets\n\n");
    std::fprintf (out, "| target | figure | limit | met |\n");
    std::fprintf (out, "| --- | ---: | ---: | --- |\n");

    int met = 0, measured = 0;
    for (const auto& target : targets)
    {
        std::fprintf (out, "| %s | %s | %s | %s |\n", target.what.c_str(), target.figure.c_str(), target.limit.c_str(),
                      ! target.measured ? "not measured"
                      : target.met      ? "yes"
                                        : "NO");
        measured += target.measured ? 1 : 0;
        met += target.met ? 1 : 0;
    }

    // met never exceeds measured, because every target sets met only alongside measured. So met ==
    // measured means no measured target failed, and with nothing measured it returns true.
    std::fprintf (out, "\n%d of %d measured targets met.\n", met, measured);
    // Flushed before returning, so the whole summary has reached out even if the caller exits
    // right after.
    std::fflush (out);
    return met == measured;
}
} // namespace bench
