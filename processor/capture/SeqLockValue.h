#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <type_traits>

namespace tambrelo
{

// The latest value of a small record, written by one thread that must never wait (the audio
// thread) and read whole by any other: a sequence lock. The record is kept in atomic words, so
// a reader that overlaps a write sees a torn copy only to throw it away and read again.
template <typename T>
class SeqLockValue
{
    static_assert(std::is_trivially_copyable_v<T>, "the value is copied word by word");

public:
    SeqLockValue() noexcept { store(T{}); }

    // One writer only. Wait-free: two counter stores and one store per word.
    void store(const T& value) noexcept
    {
        Words words{};
        std::memcpy(words.data(), &value, sizeof(T));

        const auto sequence = counter.load(std::memory_order_relaxed);
        counter.store(sequence + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        for (size_t i = 0; i < wordCount; ++i)
            data[i].store(words[i], std::memory_order_relaxed);
        counter.store(sequence + 2, std::memory_order_release);
    }

    // Any number of readers; retries while a write is in progress.
    T load() const noexcept
    {
        Words words{};
        for (;;)
        {
            const auto before = counter.load(std::memory_order_acquire);
            if ((before & 1u) == 0)
            {
                for (size_t i = 0; i < wordCount; ++i)
                    words[i] = data[i].load(std::memory_order_relaxed);
                std::atomic_thread_fence(std::memory_order_acquire);
                if (counter.load(std::memory_order_relaxed) == before)
                    break;
            }
            std::this_thread::yield();
        }

        T value{};
        std::memcpy(static_cast<void*>(&value), words.data(), sizeof(T));
        return value;
    }

private:
    static constexpr size_t wordCount =
        (sizeof(T) + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t);
    using Words = std::array<std::uint64_t, wordCount>;

    std::atomic<std::uint32_t> counter{0};
    std::array<std::atomic<std::uint64_t>, wordCount> data{};
};

} // namespace tambrelo
