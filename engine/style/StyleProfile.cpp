/*
 * Maps free style text to one of eight style ids and fills a StyleProfile with that style's
 * weights. The text is trimmed and lower-cased, matched whole against the aliases, then against
 * the ids themselves. Any other text becomes "edm". makeStyleProfile starts from the default
 * profile and overwrites its fields from the matching weight row, if one exists.
 */
#include "engine/style/StyleProfile.h"

namespace tambrelo
{

namespace
{
struct StyleAlias
{
    const char* text;
    const char* style;
};

// Matched whole, after trimming and lower-casing.
constexpr StyleAlias styleAliases[] = {
    {"hardstyle", "bigroom"},       {"hardstyle / bigroom", "bigroom"},
    {"edm / house", "edm"},         {"edm drums", "edm"},
    {"pop drums", "pop"},           {"trap drums", "trap"},
    {"acoustic drums", "acoustic"}, {"acoustic / singer-songwriter drums", "acoustic"},
};

// Compared against lower-cased text, so each id must stay lower case to be reachable.
constexpr const char* styleIds[] = {"pop",    "edm",     "house",    "trap",
                                    "techno", "bigroom", "acoustic", "synthpop"};

struct StyleWeights
{
    const char* style;
    const char* fillStyleName;
    float fourOnFloor;
    float percSupport;
    float dynamics;
    float percDensity;
    float looseness;
};

// Styles not listed here ("edm", "synthpop") keep the default profile.
constexpr StyleWeights styleWeights[] = {
    {"pop", "simple", 0.56f, 0.52f, 0.48f, 0.46f, 0.28f},
    {"house", "hat-lift", 0.92f, 0.82f, 0.58f, 0.70f, 0.24f},
    {"trap", "hat-roll", 0.76f, 0.86f, 0.62f, 0.72f, 0.20f},
    {"acoustic", "drummer", 0.50f, 0.46f, 0.42f, 0.44f, 0.58f},
    {"techno", "impact", 0.94f, 0.78f, 0.68f, 0.76f, 0.16f},
    {"bigroom", "impact", 0.94f, 0.78f, 0.68f, 0.76f, 0.16f},
};
} // namespace

juce::String canonicalStyleName(const juce::String& styleText)
{
    const auto text = styleText.trim().toLowerCase();
    for (const auto& alias : styleAliases)
        if (text == alias.text)
            return alias.style;
    // An id match returns the normalized text, which equals the id.
    for (const auto* id : styleIds)
        if (text == id)
            return text;
    return "edm";
}

StyleProfile makeStyleProfile(const juce::String& styleText)
{
    StyleProfile profile;
    profile.style = canonicalStyleName(styleText);
    // The rows name distinct styles, so at most one matches even without a break. Techno and
    // bigroom share every weight and differ only in the style id.
    for (const auto& row : styleWeights)
    {
        if (profile.style != row.style)
            continue;
        profile.fillStyleName = row.fillStyleName;
        profile.fourOnFloor = row.fourOnFloor;
        profile.percSupport = row.percSupport;
        profile.dynamics = row.dynamics;
        profile.percDensity = row.percDensity;
        profile.looseness = row.looseness;
    }
    return profile;
}

} // namespace tambrelo
