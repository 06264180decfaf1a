#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <string>
#include <vector>

namespace tambrelo::test
{

// Bus layouts offered to the plug-in (main input, sidechain, main output) and whether it must
// accept them; the direct and the hosted tests offer the same ones.
struct LayoutCase
{
    juce::AudioChannelSet in, sidechain, out;
    bool accepted;

    std::string describe() const
    {
        return (in.getDescription() + " / " + sidechain.getDescription() + " / " +
                out.getDescription())
            .toStdString();
    }
};

inline std::vector<LayoutCase> layoutCases()
{
    using Set = juce::AudioChannelSet;
    return {
        {Set::stereo(), Set::disabled(), Set::stereo(), true},
        {Set::mono(), Set::disabled(), Set::mono(), true},
        {Set::mono(), Set::disabled(), Set::stereo(), false},
        {Set::stereo(), Set::disabled(), Set::mono(), false},
        {Set::create5point1(), Set::disabled(), Set::create5point1(), false},
        {Set::stereo(), Set::mono(), Set::stereo(), true},
        {Set::stereo(), Set::stereo(), Set::stereo(), true},
        {Set::mono(), Set::stereo(), Set::mono(), true},
        {Set::stereo(), Set::create5point1(), Set::stereo(), false},
    };
}

} // namespace tambrelo::test
