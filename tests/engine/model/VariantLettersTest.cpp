#include "engine/model/VariantLetters.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

TEST(VariantLetters, LettersAndTheirPositions)
{
    for (int i = 0; i < variantLetterCount; ++i)
        EXPECT_EQ(variantLetterIndex(variantLetterAt(i)), i);
    EXPECT_EQ(variantLetterAt(3), "D");
    // Only the exact capital letters count; anything else plays as "A".
    for (const char* other : {"E", "a", "", " B", "AB"})
        EXPECT_EQ(variantLetterIndex(other), 0) << other;
}

} // namespace
} // namespace tambrelo
