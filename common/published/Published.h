#pragma once

#include <atomic>

// A value one class publishes to other threads: every holder may load it, only
// the publishing class (Writer) and its named test seam (Seam) may store it.
// It is a plain std::atomic underneath, with the same size, lock-freedom and
// memory orders, so a reader on another thread costs what it always did.
template <typename T, typename Writer, typename Seam>
class Published
{
public:
    constexpr Published() noexcept = default;
    constexpr Published (T initial) noexcept : value (initial) {}

    Published (const Published&) = delete;
    Published& operator= (const Published&) = delete;

    T load (std::memory_order order = std::memory_order_seq_cst) const noexcept { return value.load (order); }

private:
    friend Writer;
    friend Seam;

    T exchange (T newValue, std::memory_order order = std::memory_order_seq_cst) noexcept
    {
        return value.exchange (newValue, order);
    }

    void store (T newValue, std::memory_order order = std::memory_order_seq_cst) noexcept
    {
        value.store (newValue, order);
    }

    std::atomic<T> value {};
};
