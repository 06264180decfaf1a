#include "tests/support/HeapCalls.h"

#include <cerrno>
#include <cstddef>

namespace
{

// Plain values: thread_local storage of the program itself needs no allocation to reach.
thread_local bool counting = false;
thread_local long long allocations = 0;
thread_local long long releases = 0;

void noteAllocation() noexcept
{
    if (counting)
        ++allocations;
}

} // namespace

// The process's allocator: glibc's own entry points do the work. operator new and delete, in
// the C++ library, come through here.
extern "C"
{
    void* __libc_malloc(size_t);
    void* __libc_calloc(size_t, size_t);
    void* __libc_realloc(void*, size_t);
    void* __libc_memalign(size_t, size_t);
    void __libc_free(void*);

    __attribute__((visibility("default"))) void* malloc(size_t size)
    {
        noteAllocation();
        return __libc_malloc(size);
    }
    __attribute__((visibility("default"))) void* calloc(size_t count, size_t size)
    {
        noteAllocation();
        return __libc_calloc(count, size);
    }
    __attribute__((visibility("default"))) void* realloc(void* pointer, size_t size)
    {
        noteAllocation();
        return __libc_realloc(pointer, size);
    }
    __attribute__((visibility("default"))) void* memalign(size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign(alignment, size);
    }
    __attribute__((visibility("default"))) void* aligned_alloc(size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign(alignment, size);
    }
    __attribute__((visibility("default"))) int posix_memalign(void** result, size_t alignment,
                                                              size_t size)
    {
        noteAllocation();
        *result = __libc_memalign(alignment, size);
        return *result != nullptr ? 0 : ENOMEM;
    }
    __attribute__((visibility("default"))) void free(void* pointer)
    {
        if (counting && pointer != nullptr)
            ++releases;
        __libc_free(pointer);
    }
}

namespace tambrelo::test
{

// The allocator above sees every call of the process: nothing to redirect.
HeapCallCounter::HeapCallCounter(void*) : redirected(1) {}

HeapCallCounter::~HeapCallCounter() = default;

bool HeapCallCounter::canCount() const noexcept
{
    return redirected > 0;
}

void HeapCallCounter::start() noexcept
{
    allocations = 0;
    releases = 0;
    counting = true;
}

HeapCalls HeapCallCounter::stop() noexcept
{
    counting = false;
    return {allocations, releases};
}

} // namespace tambrelo::test
