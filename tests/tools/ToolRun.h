#pragma once

#include <juce_core/juce_core.h>

namespace tambrelo::test
{

struct ToolRun
{
    juce::uint32 exitCode;
    juce::String printed; // standard output and error
};

// The program run to its end with this command line (the program first), as a user runs it.
inline ToolRun runTool(const juce::StringArray& commandLine)
{
    juce::ChildProcess child;
    if (!child.start(commandLine))
        return {~0u, "could not start"};
    const auto printed = child.readAllProcessOutput();
    if (!child.waitForProcessToFinish(60'000))
        return {~0u, "did not finish:\n" + printed};
    return {child.getExitCode(), printed};
}

// The tool run to its end with these arguments.
inline ToolRun runTool(const char* tool, juce::StringArray args)
{
    args.insert(0, tool);
    return runTool(args);
}

} // namespace tambrelo::test
