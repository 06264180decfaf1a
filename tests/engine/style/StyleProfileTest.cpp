/*
 * Checks the mapping from free style text to a canonical style name, and the fixed profile values
 * each style carries. Matching ignores case and surrounding whitespace and recognises whole alias
 * phrases. Any text it does not know, the empty one included, goes to edm. The profile test
 * compares floats with exact equality, so its table must hold the very constants the profiles use.
 */
#include "engine/style/StyleProfile.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

// Only whole aliases match: the full acoustic phrase maps to acoustic, while its singer-songwriter
// part alone and edm/house without blanks fall back to edm.
TEST(StyleProfile, CanonicalNamesAndAliases)
{
    const struct
    {
        const char* text;
        const char* style;
    } cases[] = {
        {" Trap Drums ", "trap"},
        {"EDM / House", "edm"},
        {"edm/house", "edm"}, // no alias without the blanks, falls back to edm
        {"edm drums", "edm"},
        {"Hardstyle", "bigroom"},
        {"hardstyle / bigroom", "bigroom"},
        {"Techno", "techno"},
        {"bigroom", "bigroom"},
        {"synthpop", "synthpop"},
        {"\tPOP\n", "pop"},
        {"pop drums", "pop"},
        {"house", "house"},
        {"Acoustic / Singer-Songwriter Drums", "acoustic"},
        {"acoustic drums", "acoustic"},
        {"singer-songwriter", "edm"},
        {"", "edm"},
        {"dubstep", "edm"},
        {"rock", "edm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(canonicalStyleName(c.text), c.style) << "'" << c.text << "'";
}

TEST(StyleProfile, ProfileTable)
{
    const struct
    {
        const char* text;
        const char* style;
        const char* fill;
        float fourOnFloor, percSupport, dynamics, percDensity, looseness;
    } cases[] = {
        {"edm", "edm", "balanced", 0.70f, 0.70f, 0.55f, 0.62f, 0.35f},
        {"synthpop", "synthpop", "balanced", 0.70f, 0.70f, 0.55f, 0.62f, 0.35f},
        {"rock", "edm", "balanced", 0.70f, 0.70f, 0.55f, 0.62f, 0.35f},
        {"", "edm", "balanced", 0.70f, 0.70f, 0.55f, 0.62f, 0.35f},
        {"Pop Drums", "pop", "simple", 0.56f, 0.52f, 0.48f, 0.46f, 0.28f},
        {"house", "house", "hat-lift", 0.92f, 0.82f, 0.58f, 0.70f, 0.24f},
        {" Trap Drums ", "trap", "hat-roll", 0.76f, 0.86f, 0.62f, 0.72f, 0.20f},
        {"acoustic", "acoustic", "drummer", 0.50f, 0.46f, 0.42f, 0.44f, 0.58f},
        {"Techno", "techno", "impact", 0.94f, 0.78f, 0.68f, 0.76f, 0.16f},
        {"Hardstyle", "bigroom", "impact", 0.94f, 0.78f, 0.68f, 0.76f, 0.16f},
    };
    // Styles share profiles: edm, synthpop and unknown text all get the balanced profile, and
    // techno and the hardstyle alias both get the impact profile.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto p = makeStyleProfile(c.text);
        EXPECT_EQ(p.style, c.style);
        EXPECT_EQ(p.fillStyleName, c.fill);
        EXPECT_EQ(p.fourOnFloor, c.fourOnFloor);
        EXPECT_EQ(p.percSupport, c.percSupport);
        EXPECT_EQ(p.dynamics, c.dynamics);
        EXPECT_EQ(p.percDensity, c.percDensity);
        EXPECT_EQ(p.looseness, c.looseness);
    }
}

} // namespace
} // namespace tambrelo
