// The framework's arrays, which hold the MIDI writer's events, when their storage cannot be had
// (the build patches juce_core, see cmake/JucePatches.cmake): the allocation throws
// std::bad_alloc and the array is left as it was, so the run's own catch takes over and the
// array is destroyed safely as the stack unwinds. Each request here is larger than any
// process's address space, so no allocator can give it.

#include "tests/support/AddressSanitizer.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace tambrelo::test
{
namespace
{

// 256 KiB a slab; 2^29 slabs and the growth's margin are 192 TiB, beyond the 128 TiB of address
// space that Linux or Windows gives a process. The slabs live on the heap: a thread's stack may
// hold less than a megabyte.
constexpr int slabBytes = 256 * 1024;
constexpr int beyondAddressSpace = 1 << 29;

struct Slab // its array grows by realloc
{
    unsigned char bytes[slabBytes];
};

struct NamedSlab : Slab // its array moves it into a new block
{
    juce::String name;
};

static_assert(std::is_trivially_copyable_v<Slab> && !std::is_trivially_copyable_v<NamedSlab>);

// Every byte of the slab holds the mark, and a named one is named after it.
template <typename Element>
std::unique_ptr<Element> slabMarked(int mark)
{
    auto element = std::make_unique<Element>();
    std::fill(std::begin(element->bytes), std::end(element->bytes),
              static_cast<unsigned char>(mark));
    if constexpr (std::is_same_v<Element, NamedSlab>)
        element->name = juce::String(mark);
    return element;
}

template <typename Element>
bool isMarked(const Element& element, int mark)
{
    if constexpr (std::is_same_v<Element, NamedSlab>)
        if (element.name != juce::String(mark))
            return false;
    return std::all_of(std::begin(element.bytes), std::end(element.bytes),
                       [mark](unsigned char byte) { return byte == mark; });
}

template <typename Element>
void expectRefusedAndUnchanged(int held)
{
    using Array = juce::Array<Element>;
    const std::pair<const char*, std::function<void(Array&, const Element&)>> requests[] = {
        {"storage for them",
         [](Array& a, const Element&) { a.ensureStorageAllocated(beyondAddressSpace); }},
        {"copies inserted",
         [](Array& a, const Element& e) { a.insertMultiple(0, e, beyondAddressSpace); }},
    };
    const auto extra = slabMarked<Element>(200);
    for (const auto& [what, request] : requests)
    {
        SCOPED_TRACE(juce::String(held) + " slabs held, " + what);
        Array array;
        for (int i = 0; i < held; ++i)
            array.add(*slabMarked<Element>(i + 1));
        const auto* block = array.data();

        EXPECT_THROW(request(array, *extra), std::bad_alloc);
        ASSERT_EQ(array.data(), block);
        ASSERT_EQ(array.size(), held);
        for (int i = 0; i < held; ++i)
            EXPECT_TRUE(isMarked(array.getReference(i), i + 1)) << "slab " << i;

        // Still an array: it takes one more and lets it go.
        array.add(*extra);
        EXPECT_TRUE(isMarked(array.getReference(held), 200));
    }
}

TEST(ArrayStorageFailureTest, AnArrayThatCannotGrowThrowsAndKeepsWhatItHolds)
{
#if TAMBRELO_UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's allocator ends the process on a request this large";
#endif
    // Elements copied as bytes grow their block by realloc (from none for an empty array);
    // the others are moved into a new block.
    for (const int held : {0, 3})
    {
        expectRefusedAndUnchanged<Slab>(held);
        expectRefusedAndUnchanged<NamedSlab>(held);
    }
}

TEST(ArrayStorageFailureTest, AMemoryBlockThatCannotGrowKeepsItsBytes)
{
#if TAMBRELO_UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's allocator ends the process on a request this large";
#endif
    juce::MemoryBlock block("take", 4);
    EXPECT_THROW(block.setSize(size_t{1} << 48), std::bad_alloc); // 256 TiB
    ASSERT_NE(block.getData(), nullptr);
    EXPECT_EQ(block.toString(), "take");
}

} // namespace
} // namespace tambrelo::test
