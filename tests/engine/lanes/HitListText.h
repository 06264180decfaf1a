#pragma once

#include "engine/model/EngineRecords.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace tambrelo::testing
{

// A hit list in the notation "lane step (length, velocity)", fills marked with '*', an empty
// lane written '-', joined by ", ", so that golden figures read like the pattern tables.
inline std::string hitText(const DrumHit& hit)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%s %g (%d, %d)%s",
                  hit.lane.isEmpty() ? "-" : hit.lane.toRawUTF8(), static_cast<double>(hit.step),
                  hit.lengthSteps, hit.velocity, hit.isFill ? "*" : "");
    return text;
}

inline std::string hitsText(const HitList& hits)
{
    std::string text;
    for (const auto& hit : hits)
        text += (text.empty() ? "" : ", ") + hitText(hit);
    return text;
}

// The inverse of hitsText, for writing expected bars in the same notation.
inline HitList parseHits(const std::string& text)
{
    HitList hits;
    size_t at = 0;
    while (at < text.size())
    {
        auto end = text.find(')', at);
        if (end == std::string::npos)
            break;
        const auto item = text.substr(at, end + 1 - at);
        char lane[32] = {};
        DrumHit hit;
        if (std::sscanf(item.c_str(), "%31s %f (%d, %d)", lane, &hit.step, &hit.lengthSteps,
                        &hit.velocity) != 4)
        {
            ADD_FAILURE() << "bad hit text: " << item;
            break;
        }
        hit.lane = std::string(lane) == "-" ? juce::String() : juce::String(lane);
        ++end;
        hit.isFill = end < text.size() && text[end] == '*';
        if (hit.isFill)
            ++end;
        hits.push_back(hit);
        at = text.find_first_not_of(", ", end);
        if (at == std::string::npos)
            break;
    }
    return hits;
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
