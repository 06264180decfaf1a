/*
 * Checks the UI snapshot helpers: the tempo and metre text built from stored values and a host
 * play-head reading, the input level that drops to zero once audio blocks stop arriving, and the
 * test for a path naming a file with content.
 */
#include "processor/state/UiSnapshot.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <limits>

namespace tambrelo
{
namespace
{

// Builds a valid reading whose other leading flag is also set, so each case differs only in tempo,
// metre and their flags.
PlayHeadReading reading(bool hasBpm, double bpm, bool hasMetre, int numerator, int denominator)
{
    return {true, true, hasBpm, bpm, hasMetre, numerator, denominator};
}

TEST(UiSnapshot, HostContextText)
{
    EXPECT_EQ(hostContextText(0.0, 0, 0, {}), "-- BPM - --/--");
    // 127.5 rounds up to 128, and 120.4 in the next case rounds down to 120; the reading's tempo
    // and metre replace the zero stored ones.
    EXPECT_EQ(hostContextText(0.0, 0, 0, reading(true, 127.5, true, 3, 4)), "128 BPM - 3/4");
    EXPECT_EQ(hostContextText(120.4, 7, 8, {}), "120 BPM - 7/8");
    // A stored 0/4 shows no metre, while a reading's 0/0 below is shown as carried.
    EXPECT_EQ(hostContextText(120.0, 0, 4, {}), "120 BPM - --/--");
    // A valid reading overrides only what it carries; an invalid one is ignored.
    EXPECT_EQ(hostContextText(90.0, 4, 4, reading(false, 0, true, 0, 0)), "90 BPM - 0/0");
    // These values would show from a valid reading, so only the cleared valid flag keeps 60 and
    // 5/4 out.
    auto invalid = reading(true, 60.0, true, 5, 4);
    invalid.valid = false;
    EXPECT_EQ(hostContextText(90.0, 4, 4, invalid), "90 BPM - 4/4");
    // An infinite tempo counts as none.
    EXPECT_EQ(hostContextText(0.0, 0, 0,
                              reading(true, std::numeric_limits<double>::infinity(), false, 0, 0)),
              "-- BPM - --/--");
    // Beyond the tempi hosts send: not shown, and a stored one counts as none.
    EXPECT_EQ(hostContextText(0.0, 0, 0, reading(true, 999.0, false, 0, 0)), "999 BPM - --/--");
    EXPECT_EQ(hostContextText(0.0, 0, 0, reading(true, 1.0e12, false, 0, 0)), "-- BPM - --/--");
    EXPECT_EQ(hostContextText(5000.0, 4, 4, {}), "-- BPM - 4/4");
    // Likewise a metre no MIDI file can hold.
    EXPECT_EQ(hostContextText(0.0, 0, 0, reading(false, 0, true, 255, 256)), "-- BPM - 255/256");
    EXPECT_EQ(hostContextText(0.0, 0, 0, reading(false, 0, true, 1, 1000000000)), "-- BPM - --/--");
    EXPECT_EQ(hostContextText(0.0, 0, 0, reading(false, 0, true, 256, 4)), "-- BPM - --/--");
    // The metre cap holds for stored values too: numerator 300 drops the metre but keeps 120.
    EXPECT_EQ(hostContextText(120.0, 300, 4, {}), "120 BPM - --/--");
}

TEST(UiSnapshot, MeterFallsSilentWhenBlocksStop)
{
    // The gap between the two counters decides: 1249 − 1000 = 249 still shows the level, while 250
    // silences it.
    EXPECT_EQ(shownInputLevel(0.5f, 1249, 1000), 0.5f);
    EXPECT_EQ(shownInputLevel(0.5f, 1250, 1000), 0.0f);
    // Unsigned subtraction: 100 − 0xFFFFFFF0 wraps to 116, under 250, so the level stays.
    EXPECT_EQ(shownInputLevel(0.5f, 100, 0xFFFFFFF0u), 0.5f); // the counter wrapped
}

TEST(UiSnapshot, NonEmptyFile)
{
    test::TempFolder folder;
    // An empty path and a folder both fail; only a file with at least one byte passes.
    EXPECT_FALSE(isNonEmptyFile({}));
    EXPECT_FALSE(isNonEmptyFile(folder.path()));
    const auto empty = folder.file("empty.mid");
    ASSERT_TRUE(empty.create());
    EXPECT_FALSE(isNonEmptyFile(empty));
    const auto full = folder.file("full.mid");
    ASSERT_TRUE(full.replaceWithText("x"));
    EXPECT_TRUE(isNonEmptyFile(full));
}

} // namespace
} // namespace tambrelo
