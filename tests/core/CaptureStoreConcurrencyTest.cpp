/*
 * Stresses the hand-over of the capture store between the thread that prepares the processor and
 * readers on other threads. Two threads run one shared StoreReader. Each repeatedly takes the
 * engine's current store and reads samples and peaks inside the lengths it reports. Meanwhile a
 * third thread prepares the processor 24 times at changing rates and block sizes. A second test
 * holds one store across later prepares and checks that it stays intact and alive only through
 * that reference.
 */
#include "core/TesselProcessor.h"
#include "testsupport/ProcessorProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// What a reader on the message thread does with the store: take a reference,
// then read samples and peaks anywhere inside the lengths it reports.
struct StoreReader
{
    explicit StoreReader (const SliceEngine& engineToRead) : engine (engineToRead) {}

    void run()
    {
        juce::Random random (4711);
        while (! stop.load())
        {
            // Each pass takes its own reference, which keeps that store alive for the pass even if
            // a prepare replaces it meanwhile.
            const auto store = engine.getCaptureStore();
            if (store == nullptr)
            {
                ++emptyReads;
                continue;
            }

            const auto length = store->getRingLength();
            const auto peakCount = store->getPeakCount();
            // The ring must be a positive whole number of peak blocks with one peak per block: a
            // peak count of 10 means a length of exactly 10 * peakBlock.
            if (length <= 0 || length % CaptureStore::peakBlock != 0 || peakCount * CaptureStore::peakBlock != length)
                ++inconsistent;

            const auto rate = store->getSampleRate();
            if (! (rate > 0.0))
                ++inconsistent;

            float sum = 0.0f;
            for (int n = 0; n < 64; ++n)
            {
                const auto index = random.nextInt (length);
                sum += store->sample (0, index) + store->sample (1, index);
                sum += store->peak (random.nextInt (peakCount));
            }
            // The last sample and peak are read too, the ends where an overrun would show.
            sum += store->sample (0, length - 1) + store->sample (1, length - 1) + store->peak (peakCount - 1);

            // Nothing writes the ring in this test: every sample reads as silence.
            if (sum != 0.0f)
                ++inconsistent;

            // Status the message thread reads next to the store.
            if (engine.uiCurrentSlice.load() != -1 || engine.uiFxFlags.load() != 0)
                ++inconsistent;

            ++reads;
        }
    }

    const SliceEngine& engine;
    std::atomic<bool> stop { false };
    // Atomic because both reader threads update this one StoreReader.
    std::atomic<int> reads { 0 }, emptyReads { 0 }, inconsistent { 0 };
};
} // namespace

TEST (CaptureStoreConcurrency, ReaderSurvivesRepeatedPreparesAtChangingRates)
{
    TesselProcessor processor;
    processor.prepareToPlay (44100.0, 512);

    StoreReader reader (ProcessorProbe::engine (processor));
    std::thread readerThread ([&reader] { reader.run(); });
    // Both threads share one reader, so its counts are totals over the two.
    std::thread secondReader ([&reader] { reader.run(); });

    // Changing sizes replace the store; the same size in a row clears it in place.
    const double rates[] = { 48000.0, 96000.0, 44100.0, 8000.0, 8000.0, 48000.0, 48000.0, 22050.0 };
    // Example: n = 3 prepares at 8000 Hz with 256 + 32 * 3 = 352 samples, and n = 4 repeats 8000
    // Hz, the case that clears the store in place.
    std::thread preparer (
        [&processor, &rates]
        {
            for (int n = 0; n < 24; ++n)
                processor.prepareToPlay (rates[n % (int) std::size (rates)], 256 + 32 * (n % 5));
        });

    // Joined before the readers stop, so they keep reading through every prepare.
    preparer.join();

    // Let the readers see the final store for a moment as well.
    const auto deadline = juce::Time::getMillisecondCounter() + 200;
    // Waits until the readers have made 50 reads in all or 200 ms have passed, whichever comes
    // first.
    while (reader.reads.load() < 50 && juce::Time::getMillisecondCounter() < deadline)
        std::this_thread::yield();

    reader.stop.store (true);
    readerThread.join();
    secondReader.join();

    EXPECT_GT (reader.reads.load(), 0);
    EXPECT_EQ (reader.inconsistent.load(), 0);

    const auto store = processor.getEngine().getCaptureStore();
    ASSERT_NE (store, nullptr);
    // The last prepare is n = 23, at rates[23 % 8] = rates[7] = 22050 Hz, so the ring must be
    // sized for that rate.
    EXPECT_EQ (store->getRingLength(), SliceEngine::ringLengthFor (rates[23 % std::size (rates)]));
}

TEST (CaptureStoreConcurrency, HeldStoreOutlivesEveryLaterPrepare)
{
    TesselProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    // Taken after the first prepare and held across all the prepares below.
    const auto held = processor.getEngine().getCaptureStore();
    ASSERT_NE (held, nullptr);
    const auto length = held->getRingLength();

    std::atomic<bool> done { false };
    std::atomic<int> wrongReads { 0 };
    std::thread reader (
        [&]
        {
            // Reads every 4099th sample and a peak, over and over, while the prepares run.
            while (! done.load())
                for (int i = 0; i < length; i += 4099)
                    if (held->sample (0, i) != 0.0f || held->sample (1, i) != 0.0f || held->peak (i / 256) != 0.0f)
                        ++wrongReads;
        });

    // None of these is at 48 kHz; the held store's length, rate and silence are checked once they
    // are done.
    for (auto rate : { 44100.0, 96000.0, 8000.0, 44100.0 })
        processor.prepareToPlay (rate, 512);

    done.store (true);
    reader.join();

    EXPECT_EQ (wrongReads.load(), 0);
    EXPECT_EQ (held->getRingLength(), length);
    EXPECT_EQ (held->getSampleRate(), 48000.0);
    EXPECT_EQ (held->sample (1, length - 1), 0.0f);
    // The engine has moved on to a different store.
    EXPECT_NE (processor.getEngine().getCaptureStore(), held);
    EXPECT_EQ (held.use_count(), 1) << "only the reader keeps the old store alive";
}
