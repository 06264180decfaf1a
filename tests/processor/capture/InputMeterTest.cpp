/*
 * Checks nextInputLevel's step per block: decay over the release time, a louder block taking over,
 * a cap at 1.0, and no change for an empty block.
 */
#include "processor/capture/InputMeter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tambrelo
{
namespace
{

TEST(InputMeterTest, DecaysByEOverTheReleaseTimeAndKeepsTheLargerValue)
{
    // 6615 samples at 44100 Hz and 7200 at 48000 Hz both span 0.15 s, the release time.
    EXPECT_NEAR(nextInputLevel(1.0f, 0.0f, 6615, 44100.0), std::exp(-1.0f), 1.0e-6f);
    EXPECT_NEAR(nextInputLevel(1.0f, 0.0f, 7200, 48000.0), std::exp(-1.0f), 1.0e-6f);
    EXPECT_EQ(nextInputLevel(0.2f, 0.7f, 512, 44100.0), 0.7f);
    EXPECT_EQ(nextInputLevel(0.2f, 3.0f, 512, 44100.0), 1.0f);
    EXPECT_EQ(nextInputLevel(0.4f, 0.0f, 0, 44100.0), 0.4f); // an empty block keeps the level
}

} // namespace
} // namespace tambrelo
