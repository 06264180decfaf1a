// libFuzzer target: the processor's setStateInformation on any bytes, as a host hands over a
// damaged project. The restore must return, and leave settings that save within their ranges
// and come back unchanged when that saved block is restored again.

#include "processor/PluginProcessor.h"
#include "processor/state/StateXml.h"
#include "tools/fuzz/FuzzChecks.h"

#include <cstring>

namespace
{
using namespace tambrelo;

bool withinRange(const DspControls& controls)
{
    const auto clamped = clampControls(controls);
    return std::memcmp(&clamped, &controls, sizeof controls) == 0;
}

void expectSound(const PluginSettings& settings)
{
    fuzz::expect(settings.selectedStyle.isNotEmpty(), "the feel is not empty");
    fuzz::expect(withinRange(settings.controls), "the controls are within 0..10");
    fuzz::expect(settings.engineMode == EngineMode::preview ||
                     settings.engineMode == EngineMode::stable,
                 "the engine mode is one of the two");
    fuzz::expect(settings.activeControlPresetSlot ==
                     presetSlotIndex(settings.activeControlPresetSlot),
                 "the active slot is one of the three");
    for (const auto& slot : settings.presetSlots)
        fuzz::expect(withinRange(slot.controls), "a slot's controls are within 0..10");
}

juce::MemoryBlock saved(QuorvalentCadrilloAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return block;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static QuorvalentCadrilloAudioProcessor processor;
    processor.setStateInformation(data, (int)size);

    const auto first = saved(processor);
    const auto settings = readStateBlock(first.getData(), (int)first.getSize(), {});
    fuzz::expect(settings.has_value(), "the saved block reads back");
    expectSound(*settings);

    processor.setStateInformation(first.getData(), (int)first.getSize());
    fuzz::expect(saved(processor) == first, "a saved block restores to the same settings");
    return 0;
}
