/*
 * Tests SeqLockValue<Pair> from two sides: a fresh value loads as the default Pair, and one thread
 * stores 200,000 self-consistent Pairs while the main thread keeps loading, counting any read
 * whose fields disagree and checking that reads never go backwards.
 */
#include "processor/capture/SeqLockValue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tambrelo
{
namespace
{

struct Pair
{
    std::int64_t a = 0;
    double b = 0.0;
    int c = 0;
};

TEST(SeqLockValueTest, StartsWithTheDefaultValue)
{
    SeqLockValue<Pair> value;
    const auto read = value.load();
    EXPECT_EQ(read.a, 0);
    EXPECT_EQ(read.b, 0.0);
}

// A reader racing a writer only ever sees whole values, never a mix of two writes.
TEST(SeqLockValueTest, ReadersNeverSeeATornValue)
{
    SeqLockValue<Pair> value;
    std::atomic<bool> done{false};
    std::thread writer(
        [&]
        {
            for (std::int64_t i = 1; i <= 200'000; ++i)
                value.store({i, static_cast<double>(i) * 0.5, static_cast<int>(-i)});
            done = true;
        });

    std::int64_t last = 0;
    int torn = 0;
    while (!done)
    {
        const auto read = value.load();
        // Each stored Pair keeps b equal to half of a and c equal to minus a, so storing 7 gives
        // {7, 3.5, -7}; a read that mixes fields of two stores breaks one of these relations.
        if (read.b != static_cast<double>(read.a) * 0.5 || read.c != -read.a)
            ++torn;
        // Stores only increase a, so a later read must never see a smaller a.
        EXPECT_GE(read.a, last);
        last = read.a;
    }
    writer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(value.load().a, 200'000);
}

} // namespace
} // namespace tambrelo
