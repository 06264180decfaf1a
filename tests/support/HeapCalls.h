#pragma once

// The calls into the heap (allocations and releases) that one thread makes while a piece of
// work runs, for checks that the audio thread makes none. One platform file each says how they
// are seen: HeapCallsPosix.cpp interposes the process's allocator (glibc), so every call on the
// thread counts, the C++ library's included; HeapCallsWindows.cpp redirects a loaded module's
// imports of the C runtime's and the system's heap functions, the only way into the heap that
// a module carrying its own C++ runtime has. Both files define the allocator's entry points or
// redirect them for the whole process: link them only into the program that counts.

namespace tambrelo::test
{

struct HeapCalls
{
    long long allocations = 0; // malloc, calloc, realloc and the aligned forms (operator new)
    long long releases = 0;    // free (operator delete)
};

class HeapCallCounter
{
public:
    // Counts the calls made by the module loaded at `moduleHandle` (its native handle), which
    // stays loaded while the counter lives.
    explicit HeapCallCounter(void* moduleHandle);
    ~HeapCallCounter();

    HeapCallCounter(const HeapCallCounter&) = delete;
    HeapCallCounter& operator=(const HeapCallCounter&) = delete;

    // False where no way into the heap could be watched: every count would be 0 and mean
    // nothing.
    bool canCount() const noexcept;

    // The calls made on the calling thread while `work` runs.
    template <typename Work>
    HeapCalls during(Work&& work)
    {
        start();
        work();
        return stop();
    }

private:
    void start() noexcept;
    HeapCalls stop() noexcept;

    int redirected = 0; // ways into the heap watched
};

} // namespace tambrelo::test
