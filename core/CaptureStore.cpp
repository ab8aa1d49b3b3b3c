/*
 * Allocates a capture store's two sample rings and its peak history, turning a failed allocation
 * into an empty pointer rather than an exception, and silences an existing store in place.
 */
#include "core/CaptureStore.h"

#include <new>

std::shared_ptr<CaptureStore> CaptureStore::create (int ringLength, double sampleRate) noexcept
{
    // A length that is not a whole number of peak blocks is refused, so every peak covers exactly
    // peakBlock samples; 1024 gives 4 peaks.
    if (ringLength <= 0 || ringLength % peakBlock != 0)
        return {};

    try
    {
        std::shared_ptr<CaptureStore> store (new CaptureStore());
        store->ringLength = ringLength;
        store->sampleRate.store (sampleRate);
        // Value-initialised: every sample and peak starts at 0.
        store->left.reset (new std::atomic<float>[(size_t) ringLength]());
        store->right.reset (new std::atomic<float>[(size_t) ringLength]());
        store->peakHistory.reset (new std::atomic<float>[(size_t) (ringLength / peakBlock)]());
        return store;
    }
    catch (const std::bad_alloc&)
    {
        return {};
    }
}

void CaptureStore::clear() noexcept
{
    for (int i = 0; i < ringLength; ++i)
    {
        left[(size_t) i].store (0.0f, std::memory_order_relaxed);
        right[(size_t) i].store (0.0f, std::memory_order_relaxed);
    }

    for (int i = 0; i < getPeakCount(); ++i)
        peakHistory[(size_t) i].store (0.0f, std::memory_order_relaxed);
}
