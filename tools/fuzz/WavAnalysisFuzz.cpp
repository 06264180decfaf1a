// libFuzzer target: the capture analysis on any bytes as the WAV file, at the engine's default
// tempo and metre. The result must be complete and come back within the run's time limit.

#include "tools/fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    using namespace tambrelo;
    const auto wav = fuzz::writeScratchFile("capture.wav", data, size);
    fuzz::expectCompleteAnalysis(analyseCaptureLocally(wav, {}, {}));
    return 0;
}
