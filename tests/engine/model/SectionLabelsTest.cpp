/*
 * Tests how free-form section labels are normalised into canonical names and sorted into kinds;
 * most checks ignore case and spacing, but one compares the text as written.
 */
#include "engine/model/SectionLabels.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

TEST(SectionLabels, CanonicalForms)
{
    // Labels are trimmed and lowercased, and an inner space becomes a hyphen. Pre-chorus forms map
    // to "build", chorus to "drop", and blank text to "verse". The double space in "pre  chorus"
    // gives "pre--chorus", which misses "build".
    const std::pair<const char*, const char*> cases[] = {
        {"  Pre Chorus ", "build"},
        {"PRE_CHORUS", "build"},
        {"prechorus", "build"},
        {"Chorus", "drop"},
        {"", "verse"},
        {"   ", "verse"},
        {"Verse Variant", "verse-variant"},
        {"Bridge", "bridge"},
        {"pre  chorus", "pre--chorus"},
        {"DROP", "drop"},
        {"intro", "intro"},
    };
    for (const auto& [label, expected] : cases)
        EXPECT_EQ(canonicalSectionName(label), juce::String(expected)) << "'" << label << "'";
}

TEST(SectionLabels, KindTests)
{
    EXPECT_TRUE(isGrooveSectionKind("Chorus"));
    EXPECT_TRUE(isGrooveSectionKind("verse_variant"));
    // Blank text counts as a groove kind, in line with it becoming "verse".
    EXPECT_TRUE(isGrooveSectionKind(""));
    EXPECT_FALSE(isGrooveSectionKind("break"));
    EXPECT_FALSE(isGrooveSectionKind("bridge"));

    EXPECT_TRUE(isIntroBreakOrOutroKind("Intro"));
    EXPECT_TRUE(isIntroBreakOrOutroKind(" OUTRO "));
    EXPECT_FALSE(isIntroBreakOrOutroKind("drop"));

    // Compared as written: "Intro" is none of the three.
    EXPECT_TRUE(isNotIntroBreakOrOutro("Intro"));
    EXPECT_FALSE(isNotIntroBreakOrOutro("intro"));
    EXPECT_FALSE(isNotIntroBreakOrOutro("break"));
    EXPECT_TRUE(isNotIntroBreakOrOutro("verse"));
}

} // namespace
} // namespace tambrelo
