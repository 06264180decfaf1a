// Another process of the plug-in's, for the tests that two processes at once must survive: it
// waits for a go file, then does what the processor does at the end of a capture, many times.
//
//   tambrelo_rival_process claim PARENT GO COUNT TAG   claims COUNT capture WAVs under PARENT,
//                                                      writes TAG into each, prints their names
//   tambrelo_rival_process log LOGFILE GO COUNT TAG    writes COUNT log lines "TAG <n>"

#include "processor/files/TempFiles.h"
#include "processor/log/LogFile.h"

#include <juce_core/juce_core.h>

#include <iostream>

namespace
{

constexpr int usageExit = 2;
constexpr int failedExit = 1;
constexpr int goTimeoutMs = 60000;

// The parent makes the go file once both rivals are ready, so that they act at one moment.
bool waitForGo(const juce::File& ready, const juce::File& go)
{
    if (!ready.create().wasOk())
        return false;
    for (int waited = 0; !go.exists(); ++waited)
    {
        if (waited > goTimeoutMs)
            return false;
        juce::Thread::sleep(1);
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 6)
        return usageExit;
    const juce::String command(argv[1]);
    const juce::File target(juce::String::fromUTF8(argv[2]));
    const juce::File go(juce::String::fromUTF8(argv[3]));
    const int count = juce::String(argv[4]).getIntValue();
    const juce::String tag(argv[5]);

    if (!waitForGo(go.getSiblingFile(tag + ".ready"), go))
        return failedExit;

    if (command == "claim")
    {
        for (int i = 0; i < count; ++i)
        {
            const auto wav = tambrelo::makeTempCaptureFileIn(target, ".wav");
            if (wav == juce::File() || !wav.appendText(tag))
                return failedExit;
            std::cout << wav.getFileName() << "\n";
        }
        return 0;
    }
    if (command == "log")
    {
        for (int i = 0; i < count; ++i)
            tambrelo::writeLogTo(target, tag + " " + juce::String(i));
        return 0;
    }
    return usageExit;
}
