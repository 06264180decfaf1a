#pragma once

#include "engine/model/EngineRecords.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace tambrelo::testing
{

// A hit list in the notation "lane step (length, velocity)", fills marked with '*', joined by
// ", ", so that golden figures read like the pattern tables.
inline std::string hitText(const DrumHit& hit)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%s %g (%d, %d)%s", hit.lane.toRawUTF8(),
                  static_cast<double>(hit.step), hit.lengthSteps, hit.velocity,
                  hit.isFill ? "*" : "");
    return text;
}

inline std::string hitsText(const HitList& hits)
{
    std::string text;
    for (const auto& hit : hits)
        text += (text.empty() ? "" : ", ") + hitText(hit);
    return text;
}

// One golden figure: a generator call and the hits it must give, in notation.
struct GoldenCase
{
    const char* name;
    std::function<HitList()> make;
    const char* expected;
};

inline void expectGolden(const std::vector<GoldenCase>& cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(hitsText(c.make()), c.expected) << c.name;
}

} // namespace tambrelo::testing
