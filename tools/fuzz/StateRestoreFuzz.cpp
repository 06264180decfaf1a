// libFuzzer target: any bytes handed to the built module's IComponent::setState, as a host
// hands back a damaged project, through the framework's wrapper (its private-data section at
// the end of the block) into the plug-in's own restore. The restore must return, and the block
// the module then saves must restore, in another instance holding other settings, to the same
// saved block.

#include "tests/processor/plugin/HostedModule.h"

#include "tools/fuzz/FuzzChecks.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
using namespace tambrelo;

struct Hosted
{
    test::HostedModule module{TAMBRELO_VST3_MODULE};
    Steinberg::IPtr<Steinberg::Vst::IComponent> first = module.createComponent();
    Steinberg::IPtr<Steinberg::Vst::IComponent> second = module.createComponent();
    // Two saved states that differ, so that one of them always differs from an input's.
    juce::MemoryBlock other[2];

    Hosted()
    {
        fuzz::expect(first && second, "the module creates its component");
        for (int i = 0; i < 2; ++i)
        {
            juce::XmlElement xml("QuorvalentCadrilloState");
            xml.setAttribute("selectedStyle", i == 0 ? "house" : "trap");
            juce::MemoryBlock block;
            juce::AudioProcessor::copyXmlToBinary(xml, block);
            test::restoreState(*second, block);
            other[i] = test::savedState(*second);
        }
        fuzz::expect(other[0] != other[1], "the two saved states differ");
    }
};

Hosted& hosted()
{
    static Hosted instance;
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    hosted(); // the module is loaded before fuzzing starts, so its coverage counts
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    auto& h = hosted();
    test::restoreState(*h.first, data, size);
    const auto saved = test::savedState(*h.first);
    fuzz::expect(saved.getSize() > 0, "the component saves its state");

    test::restoreState(*h.second, saved == h.other[0] ? h.other[1] : h.other[0]);
    test::restoreState(*h.second, saved);
    fuzz::expect(test::savedState(*h.second) == saved, "a saved block restores to the same state");
    return 0;
}
