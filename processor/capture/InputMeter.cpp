#include "processor/capture/InputMeter.h"

#include <algorithm>
#include <cmath>

namespace tambrelo
{

float nextInputLevel(float level, float peak, int numSamples, double sampleRate) noexcept
{
    // The block length is taken in double precision, the decay itself in single.
    const auto blockSeconds = static_cast<float>(static_cast<double>(numSamples) / sampleRate);
    const float decay = std::exp(-(blockSeconds / meterReleaseSeconds));
    return std::clamp(std::max(level * decay, peak), 0.0f, 1.0f);
}

} // namespace tambrelo
