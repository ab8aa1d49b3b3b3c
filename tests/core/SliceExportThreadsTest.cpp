#include "core/SliceExport.h"
#include "core/TesselProcessor.h"
#include "tests/core/SliceExportRig.h"
#include "testsupport/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <mutex>
#include <thread>

// The export on the message thread against the audio thread that records
// into the ring and a host that prepares the processor again at other rates
// meanwhile. The test command runs this under ThreadSanitizer as well.
TEST (SliceExportThreads, ExportsWhileTheAudioThreadRecordsAndTheHostPreparesAgain)
{
    using namespace std::chrono_literals;
    using namespace exporttest;

    TempFolder temp;
    TesselProcessor processor;
    const double rates[] = { 44100.0, 48000.0, 32000.0, 22050.0 };
    processor.setRateAndBufferSizeDetails (rates[0], 512);
    processor.prepareToPlay (rates[0], 512);

    // The host never processes while it prepares: it takes turns with the
    // audio thread. The export takes no part in that.
    std::mutex hostTurn;
    std::atomic<bool> stop { false }, preparesDone { false };
    std::atomic<int> blocks { 0 }, blocksThatLockedOrAllocated { 0 };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            juce::Random random (5);
            while (! stop.load())
            {
                for (int channel = 0; channel < 2; ++channel)
                    for (int j = 0; j < buffer.getNumSamples(); ++j)
                        buffer.setSample (channel, j, 0.5f * (2.0f * random.nextFloat() - 1.0f));

                {
                    const std::lock_guard<std::mutex> turn (hostTurn);
                    ondrel::test::AllocationWindow window;
                    processor.processBlock (buffer, midi);
                    const auto tally = window.finish();
                    if (tally.locks > 0 || tally.allocations() > 0)
                        ++blocksThatLockedOrAllocated;
                }

                ++blocks;
                std::this_thread::sleep_for (200us);
            }
        });

    std::thread host (
        [&]
        {
            for (int n = 1; n <= 8; ++n)
            {
                std::this_thread::sleep_for (30ms);
                const auto rate = rates[n % (int) std::size (rates)];
                const std::lock_guard<std::mutex> turn (hostTurn);
                processor.setRateAndBufferSizeDetails (rate, 512);
                processor.prepareToPlay (rate, 512);
            }
            preparesDone.store (true);
        });

    // The message thread: one export after another, each file checked and
    // removed again.
    int written = 0, refused = 0, badFiles = 0;
    juce::Random pick (8);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while ((! preparesDone.load() || written < 20) && std::chrono::steady_clock::now() < deadline)
    {
        const auto path = sliceexport::exportSlice (processor.getEngine(), pick.nextInt (9), temp.get());
        if (path.isEmpty())
        {
            // A message thread does other work between exports; spinning
            // here would only crowd the host out of the store's lock.
            ++refused;
            std::this_thread::sleep_for (50us);
            continue;
        }

        const auto wav = readWav (juce::File (path));
        const bool knownRate =
            std::find (std::begin (rates), std::end (rates), (double) wav.sampleRate) != std::end (rates);
        const bool good = wav.parsed && wav.formatTag == 1 && wav.channels == 2 && wav.bitsPerSample == 24 && knownRate
                          && wav.frames() > 0 && wav.frames() <= SliceEngine::ringLengthFor (wav.sampleRate)
                          && wav.fileBytes == juce::File (path).getSize();
        badFiles += good ? 0 : 1;
        juce::File (path).deleteFile();
        ++written;
    }

    stop.store (true);
    host.join();
    audio.join();

    EXPECT_EQ (badFiles, 0);
    EXPECT_GE (written, 20);
    EXPECT_GT (blocks.load(), 0);
    if (ondrel::test::lockCountingAvailable() && ondrel::test::allocationCountingAvailable())
    {
        EXPECT_EQ (blocksThatLockedOrAllocated.load(), 0) << "the export never made the audio thread wait";
    }
    std::cout << "[          ] " << written << " files written, " << refused << " exports without a slice, "
              << blocks.load() << " blocks recorded\n";
}
