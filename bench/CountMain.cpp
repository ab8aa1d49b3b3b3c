#include "bench/BenchHarness.h"
#include "core/FactoryPresets.h"
#include "tools/signals/Signals.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// ondrel_count: plays one factory program (or the bare reverb) through the
// bench's harness for callgrind to count. Only countedBlock() is meant to be
// collected (bench/count-instructions.sh passes --toggle-collect for it), so
// the warm-up, the signal and JUCE's start stay out of the figure.
//   ondrel_count <program name | reverb> [seconds] [noise | drums]
// It prints the number of frames counted, for the script to divide by.
namespace
{
template <typename Subject>
[[gnu::noinline]] void countedBlock (Subject& subject) noexcept
{
    subject.process();
}

template <typename Subject>
void play (Subject& subject, const bench::StereoSignal& signal, int warmUpBlocks, int countedBlocks)
{
    int frame = 0;
    for (int i = 0; i < warmUpBlocks; ++i, frame += bench::blockSize)
    {
        subject.load (signal, frame);
        subject.process();
        subject.finishBlock();
    }

    for (int i = 0; i < countedBlocks; ++i, frame += bench::blockSize)
    {
        subject.load (signal, frame);
        countedBlock (subject);
        subject.finishBlock();
    }

    std::printf ("frames %d\nchecksum %s\n", countedBlocks * bench::blockSize, subject.checksum.describe().c_str());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: ondrel_count <program name | reverb> [seconds] [noise | drums]\n");
        return 2;
    }

    const std::string subject = argv[1];
    const auto seconds = argc > 2 ? std::atof (argv[2]) : 8.0;
    const std::string signalName = argc > 3 ? argv[3] : "noise";

    const bench::RunLength run;
    const auto warmUpBlocks = run.warmUpBlocks();
    const auto countedBlocks = bench::RunLength::blocksFor (seconds > 0.0 ? seconds : 8.0);
    const auto frames = (warmUpBlocks + countedBlocks + 1) * bench::blockSize;

    juce::ScopedJuceInitialiser_GUI juce;

    const auto signal = signalName == "drums" ? signalgen::makeDrumLoop (frames, bench::sampleRate, bench::tempo)
                                              : signalgen::makeNoise (frames, 0x0001d5e5u);

    if (subject == "reverb")
    {
        bench::ReverbInstance reverb;
        play (reverb, signal, warmUpBlocks, countedBlocks);
        return 0;
    }

    bench::Instance instance ({ subject, bench::findProgram (subject.c_str()), -1 });
    instance.prepare (bench::sampleRate);
    play (instance, signal, warmUpBlocks, countedBlocks);
    return 0;
}
