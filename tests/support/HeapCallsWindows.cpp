/*
 * Counts heap calls on Windows by rewriting a module's import slots for the C runtime and system
 * heap functions so that they point at hooks, which count and then forward to the functions the
 * slots held. The constructor redirects the slots and records each original, start and stop
 * bracket the work by storing the counted thread's id, and the destructor writes every original
 * back. The counts, the thread id, the forwarding pointers and the list of redirected slots are
 * file-wide, shared by all counters.
 */
#include "tests/support/HeapCalls.h"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace
{

// The thread being counted, by id: the hooks run on every thread that calls into the module.
std::atomic<DWORD> countedThread{0};
// Atomic because the hooks run on whatever thread calls into the module; relaxed order suffices
// since only the counted thread adds, and it reads the totals itself after stop.
std::atomic<long long> allocations{0};
std::atomic<long long> releases{0};

// stop stores 0, which is what ends counting outside during().
bool onCountedThread() noexcept
{
    return ::GetCurrentThreadId() == countedThread.load(std::memory_order_relaxed);
}

void noteAllocation() noexcept
{
    if (onCountedThread())
        allocations.fetch_add(1, std::memory_order_relaxed);
}

// Releasing null does nothing in the heap, so it is not counted.
void noteRelease(const void* pointer) noexcept
{
    if (pointer != nullptr && onCountedThread())
        releases.fetch_add(1, std::memory_order_relaxed);
}

// The functions the module's imports pointed at, called by the hooks.
void*(__cdecl* realMalloc)(size_t) = nullptr;
void*(__cdecl* realCalloc)(size_t, size_t) = nullptr;
void*(__cdecl* realRealloc)(void*, size_t) = nullptr;
void(__cdecl* realFree)(void*) = nullptr;
void*(__cdecl* realAlignedMalloc)(size_t, size_t) = nullptr;
void*(__cdecl* realAlignedRealloc)(void*, size_t, size_t) = nullptr;
void(__cdecl* realAlignedFree)(void*) = nullptr;
LPVOID(WINAPI* realHeapAlloc)(HANDLE, DWORD, SIZE_T) = nullptr;
LPVOID(WINAPI* realHeapReAlloc)(HANDLE, DWORD, LPVOID, SIZE_T) = nullptr;
BOOL(WINAPI* realHeapFree)(HANDLE, DWORD, LPVOID) = nullptr;

// Each hook notes the call, then forwards to the function its slot held, whose pointer is stored
// before the slot is rewritten.
void* __cdecl countedMalloc(size_t size)
{
    noteAllocation();
    return realMalloc(size);
}
void* __cdecl countedCalloc(size_t count, size_t size)
{
    noteAllocation();
    return realCalloc(count, size);
}
void* __cdecl countedRealloc(void* pointer, size_t size)
{
    noteAllocation();
    return realRealloc(pointer, size);
}
void __cdecl countedFree(void* pointer)
{
    noteRelease(pointer);
    realFree(pointer);
}
void* __cdecl countedAlignedMalloc(size_t size, size_t alignment)
{
    noteAllocation();
    return realAlignedMalloc(size, alignment);
}
void* __cdecl countedAlignedRealloc(void* pointer, size_t size, size_t alignment)
{
    noteAllocation();
    return realAlignedRealloc(pointer, size, alignment);
}
void __cdecl countedAlignedFree(void* pointer)
{
    noteRelease(pointer);
    realAlignedFree(pointer);
}
LPVOID WINAPI countedHeapAlloc(HANDLE heap, DWORD flags, SIZE_T size)
{
    noteAllocation();
    return realHeapAlloc(heap, flags, size);
}
LPVOID WINAPI countedHeapReAlloc(HANDLE heap, DWORD flags, LPVOID pointer, SIZE_T size)
{
    noteAllocation();
    return realHeapReAlloc(heap, flags, pointer, size);
}
BOOL WINAPI countedHeapFree(HANDLE heap, DWORD flags, LPVOID pointer)
{
    noteRelease(pointer);
    return realHeapFree(heap, flags, pointer);
}

// One entry per watched import: the name matched against the module's imports, the hook to
// install, and where to keep the function the slot held.
struct Hook
{
    const char* name;
    void* hook;
    void** real;
};

// Taking both pointers as the same Function type makes a hook whose signature differs from its
// forwarding pointer fail to compile.
template <typename Function>
Hook hook(const char* name, Function* counted, Function** real)
{
    return {name, reinterpret_cast<void*>(counted), reinterpret_cast<void**>(real)};
}

const Hook hooks[] = {
    hook("malloc", countedMalloc, &realMalloc),
    hook("calloc", countedCalloc, &realCalloc),
    hook("realloc", countedRealloc, &realRealloc),
    hook("free", countedFree, &realFree),
    hook("_aligned_malloc", countedAlignedMalloc, &realAlignedMalloc),
    hook("_aligned_realloc", countedAlignedRealloc, &realAlignedRealloc),
    hook("_aligned_free", countedAlignedFree, &realAlignedFree),
    hook("HeapAlloc", countedHeapAlloc, &realHeapAlloc),
    hook("HeapReAlloc", countedHeapReAlloc, &realHeapReAlloc),
    hook("HeapFree", countedHeapFree, &realHeapFree),
};

// An import slot of the module and what it held before it was redirected.
struct Redirected
{
    // The slot's address in the module's import address table.
    ULONG_PTR* slot;
    ULONG_PTR original;
};
// Shared by every counter; the destructor writes back every entry and then empties it.
std::vector<Redirected> redirections;

// Import slots sit in memory that may not be writable, so the page is made writable for the store
// and then given back its previous protection.
void write(ULONG_PTR* slot, ULONG_PTR value)
{
    DWORD previous = 0;
    ::VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &previous);
    *slot = value;
    ::VirtualProtect(slot, sizeof *slot, previous, &previous);
}

// Points each of the module's imports named in `hooks` at its hook, through its import table.
void redirectImports(HMODULE module)
{
    // The DOS header's e_lfanew gives the offset of the NT headers, whose import directory lists
    // the libraries the module imports from; a module without one gets no redirection.
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return;

    // The descriptor list ends with an entry whose Name is 0.
    for (auto* library =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         library->Name != 0; ++library)
    {
        // OriginalFirstThunk keeps the import names, while FirstThunk holds the slots the loader
        // filled with addresses; the names are read from FirstThunk only when OriginalFirstThunk
        // is 0.
        const auto namesAt =
            library->OriginalFirstThunk != 0 ? library->OriginalFirstThunk : library->FirstThunk;
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + namesAt);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        // Names and slots are walked in step, so the n-th name belongs to the n-th slot; a zero
        // entry ends the library.
        for (; names->u1.AddressOfData != 0; ++names, ++slots)
        {
            // Imports by ordinal carry no name to match, so they are never redirected.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* named =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            for (const auto& h : hooks)
            {
                // Every matching slot is redirected, so a name imported from more than one library
                // is hooked in each.
                if (std::strcmp(reinterpret_cast<const char*>(named->Name), h.name) != 0)
                    continue;
                auto* slot = reinterpret_cast<ULONG_PTR*>(&slots->u1.Function);
                *h.real = reinterpret_cast<void*>(*slot);
                // The slot's original value is saved before the hook is written, so the destructor
                // can restore it.
                redirections.push_back({slot, *slot});
                write(slot, reinterpret_cast<ULONG_PTR>(h.hook));
            }
        }
    }
}

} // namespace

namespace tambrelo::test
{

// With a null handle nothing is redirected, so redirected stays 0 and canCount reports false.
HeapCallCounter::HeapCallCounter(void* moduleHandle)
{
    if (moduleHandle == nullptr)
        return;
    const auto before = redirections.size();
    redirectImports(static_cast<HMODULE>(moduleHandle));
    // Only this constructor's additions are counted, by the growth of the shared list.
    redirected = static_cast<int>(redirections.size() - before);
}

HeapCallCounter::~HeapCallCounter()
{
    for (const auto& r : redirections)
        write(r.slot, r.original);
    redirections.clear();
}

bool HeapCallCounter::canCount() const noexcept
{
    return redirected > 0;
}

// The counts are zeroed before the thread id is stored, so each run starts from 0.
void HeapCallCounter::start() noexcept
{
    allocations = 0;
    releases = 0;
    countedThread = ::GetCurrentThreadId();
}

// Clearing the thread first stops the hooks from adding while the totals are read.
HeapCalls HeapCallCounter::stop() noexcept
{
    countedThread = 0;
    return {allocations.load(), releases.load()};
}

} // namespace tambrelo::test
