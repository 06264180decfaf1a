#pragma once

// Runs two tambrelo_rival_process programs (tests/processor/RivalProcess.cpp) that act at one
// moment.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace tambrelo::test
{

// Each rival's printed output; the tags are "first" and "second".
inline std::array<juce::String, 2> runRivals(const juce::String& command, const juce::File& target,
                                             const juce::File& scratch, int count)
{
    constexpr int startTimeoutMs = 60000;
    constexpr int runTimeoutMs = 60000;
    const juce::StringArray tags{"first", "second"};
    const auto go = scratch.getChildFile("go");

    std::array<std::unique_ptr<juce::ChildProcess>, 2> rivals;
    for (int i = 0; i < 2; ++i)
    {
        rivals[i] = std::make_unique<juce::ChildProcess>();
        EXPECT_TRUE(rivals[i]->start(
            juce::StringArray{TAMBRELO_RIVAL_PROCESS, command, target.getFullPathName(),
                              go.getFullPathName(), juce::String(count), tags[i]}));
    }

    // Both ready, then go (their work takes milliseconds, so names from the time mostly agree).
    const auto start = juce::Time::getMillisecondCounter();
    while (!scratch.getChildFile("first.ready").exists() ||
           !scratch.getChildFile("second.ready").exists())
    {
        if (juce::Time::getMillisecondCounter() - start > startTimeoutMs)
            break;
        juce::Thread::sleep(1);
    }
    EXPECT_TRUE(go.create().wasOk());

    std::array<juce::String, 2> printed;
    for (int i = 0; i < 2; ++i)
    {
        printed[i] = rivals[i]->readAllProcessOutput();
        EXPECT_TRUE(rivals[i]->waitForProcessToFinish(runTimeoutMs));
        EXPECT_EQ(rivals[i]->getExitCode(), 0u) << tags[i];
    }
    return printed;
}

} // namespace tambrelo::test
