// libFuzzer target: the whole generation pipeline. The input's last bytes choose the host
// context, the feel, the six controls, the fill style and the engine mode (each either a value
// a host or the editor gives or any value of its type); the bytes before them are the capture
// (an AIFF file where they begin as one, else a WAV file). The pipeline must normalise the context,
// give a complete analysis, and write a MIDI file of an arrangement whose bars match its sections.

#include "engine/pipeline/GenerationPipeline.h"
#include "tools/fuzz/FuzzChecks.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstring>

namespace
{
using namespace tambrelo;

// Any bit pattern of the type: NaN, infinities and the extremes included.
template <typename Float, typename Bits>
Float anyFloat(FuzzedDataProvider& input)
{
    const auto bits = input.ConsumeIntegral<Bits>();
    Float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double tempo(FuzzedDataProvider& input)
{
    return input.ConsumeBool() ? input.ConsumeFloatingPointInRange(20.0, 400.0)
                               : anyFloat<double, std::uint64_t>(input);
}

int metrePart(FuzzedDataProvider& input)
{
    return input.ConsumeBool() ? input.ConsumeIntegralInRange(1, 16) : input.ConsumeIntegral<int>();
}

float control(FuzzedDataProvider& input)
{
    return input.ConsumeBool() ? input.ConsumeFloatingPointInRange(0.0f, 10.0f)
                               : anyFloat<float, std::uint32_t>(input);
}

int smallOrAny(FuzzedDataProvider& input, int smallest, int largest)
{
    return input.ConsumeBool() ? input.ConsumeIntegralInRange(smallest, largest)
                               : input.ConsumeIntegral<int>();
}

const std::array<const char*, 10> feels{"pop",      "edm", "house", "trap",  "acoustic",
                                        "synthpop", "",    " EDM ", "polka", "\xc3\xa9"};

GenerationRequest makeRequest(FuzzedDataProvider& input)
{
    GenerationRequest request;
    request.context.hasBpm = input.ConsumeBool();
    request.context.bpm = tempo(input);
    request.context.hasTimeSignature = input.ConsumeBool();
    request.context.numerator = metrePart(input);
    request.context.denominator = metrePart(input);
    request.style = feels[input.ConsumeIntegralInRange<size_t>(0, feels.size() - 1)];
    for (float* value : {&request.controls.breakSensitivity, &request.controls.buildSensitivity,
                         &request.controls.dropSensitivity, &request.controls.creativity,
                         &request.controls.stability, &request.controls.fillFrequency})
        *value = control(input);
    request.controls.fillStyle = smallOrAny(input, 0, 4);
    request.engineMode = smallOrAny(input, 0, 1);
    return request;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    auto request = makeRequest(input);
    const auto bytes = input.ConsumeRemainingBytes<std::uint8_t>();
    request.wav = fuzz::writeScratchFile(fuzz::captureName(bytes.data(), bytes.size()),
                                         bytes.data(), bytes.size());

    const auto midi = fuzz::scratchFile("drums.mid");
    const auto outcome = runGenerationPipeline(request, midi);

    const auto& context = outcome.context;
    fuzz::expect(std::isfinite(context.bpm) && context.bpm > 0.0, "the tempo is normalised");
    fuzz::expect(context.numerator >= 1 && context.denominator >= 1, "the metre is normalised");
    fuzz::expectCompleteAnalysis(outcome.analysis);
    const auto& arrangement = outcome.arrangement;
    fuzz::expect(arrangement.totalBars >= 1 &&
                     (size_t)arrangement.totalBars == arrangement.bars.size(),
                 "the arrangement has one pattern per bar");
    fuzz::expect(outcome.midiWritten, "the MIDI file is written");
    return 0;
}
