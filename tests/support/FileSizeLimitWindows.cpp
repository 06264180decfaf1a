#include "tests/support/FileSizeLimit.h"

namespace tambrelo::test
{

// The system has no per-process cap on file sizes: the limit is never active here.
struct ScopedFileSizeLimit::Saved
{
};

ScopedFileSizeLimit::ScopedFileSizeLimit(juce::int64) {}

ScopedFileSizeLimit::~ScopedFileSizeLimit() = default;

} // namespace tambrelo::test
