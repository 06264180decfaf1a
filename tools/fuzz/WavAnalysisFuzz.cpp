// libFuzzer target: the capture analysis on any bytes as the capture file (an AIFF file where
// they begin as one, else a WAV file), at the engine's default tempo and metre. The result must
// be complete and come back within the run's time limit.

#include "tools/fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    using namespace tambrelo;
    const auto capture = fuzz::writeScratchFile(fuzz::captureName(data, size), data, size);
    fuzz::expectCompleteAnalysis(analyseCaptureLocally(capture, {}, {}));
    return 0;
}
