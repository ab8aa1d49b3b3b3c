#include "bench/BenchCases.h"
#include "bench/BenchSummary.h"
#include "bench/EditorBench.h"
#include "bench/PaintBench.h"
#include "tools/signals/Signals.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// ondrel_bench: times TesselProcessor::processBlock, and the toolkit's
// painting, against references measured in the same run, then prints a
// markdown summary with the targets. --benchmark_filter=paint runs only the
// painting.
// Besides Google Benchmark's own flags it takes:
//   --ondrel_seconds=S     seconds of audio per case pass (default 20; a
//                          scaling stretch gets a quarter of it)
//   --ondrel_passes=N      passes per case (default 5)
//   --ondrel_realtime      run at real-time priority (SCHED_FIFO) where allowed;
//                          beware the kernel's real-time throttling, which
//                          stops a busy real-time thread for tens of ms a second
//   --ondrel_block_times=F write every case's block times to the CSV file F
//   --ondrel_window_seconds=S  seconds of the open window while playing
//                          (default 5)
//   --ondrel_strict        exit with status 1 when a target is missed

namespace
{
struct Options
{
    bench::RunLength run;
    bool tryRealtime = false;
    bool strict = false;
    double windowSeconds = 5.0;
};

// Takes our own flags out of argv, leaving the rest for Google Benchmark.
Options takeOptions (int& argc, char** argv)
{
    Options options;
    int kept = 1;

    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i];

        if (std::strncmp (argument, "--ondrel_seconds=", 17) == 0)
        {
            const auto seconds = std::atof (argument + 17);
            if (seconds > 0.0)
            {
                options.run.caseSeconds = seconds;
                options.run.scalingSeconds = seconds / 4.0;
            }
        }
        else if (std::strncmp (argument, "--ondrel_passes=", 16) == 0)
        {
            options.run.passes = std::max (1, std::atoi (argument + 16));
        }
        else if (std::strcmp (argument, "--ondrel_realtime") == 0)
        {
            options.tryRealtime = true;
        }
        else if (std::strncmp (argument, "--ondrel_block_times=", 21) == 0)
        {
            options.run.blockTimesFile = argument + 21;
        }
        else if (std::strncmp (argument, "--ondrel_window_seconds=", 24) == 0)
        {
            if (const auto seconds = std::atof (argument + 24); seconds > 0.0)
                options.windowSeconds = seconds;
        }
        else if (std::strcmp (argument, "--ondrel_strict") == 0)
        {
            options.strict = true;
        }
        else
        {
            argv[kept++] = argv[i];
        }
    }

    argc = kept;
    return options;
}

// Real-time priority keeps other processes of a busy machine out of the
// per-block figures; without the right to it the run goes on as it is.
// Threads started later (the parallel run) inherit it.
bool raiseToRealtimePriority()
{
    sched_param parameters {};
    parameters.sched_priority = sched_get_priority_min (SCHED_FIFO) + 1;
    return pthread_setschedparam (pthread_self(), SCHED_FIFO, &parameters) == 0;
}
} // namespace

int main (int argc, char** argv)
{
    auto options = takeOptions (argc, argv);

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    juce::ScopedJuceInitialiser_GUI juce;

    // One instance made and dropped before anything is counted, so that JUCE's
    // own once-per-process objects do not show up in the first memory figure.
    {
        TesselProcessor first;
    }

    const auto realtime = options.tryRealtime && raiseToRealtimePriority();

    const auto& run = options.run;
    const auto frames =
        (std::max (run.caseBlocks(), run.scalingBlocks() * run.scalingStretches) + run.warmUpBlocks() + 1)
        * bench::blockSize;
    const auto noise = signalgen::makeNoise (frames, 0x0001d5e5u);
    const auto drums = signalgen::makeDrumLoop (frames, bench::sampleRate, bench::tempo);

    // The drum loop last: the scaling runs take the last signal.
    bench::registerBenchmarks (run, { &noise, &drums });
    bench::registerPaintBenchmarks();
    bench::registerEditorBenchmarks (options.windowSeconds);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto allMet = bench::printSummary (stdout, run, realtime);
    return options.strict && ! allMet ? 1 : 0;
}
