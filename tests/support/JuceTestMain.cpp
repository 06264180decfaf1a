#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// Tests of components, timers and async updates need JUCE's message manager on this thread.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
