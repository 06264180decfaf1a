#pragma once

#include "tests/processor/capture/ProcessorHarness.h"
#include "tests/processor/job/LogMessages.h"
#include "tools/scan-song/DemoSong.h"

#include <atomic>
#include <thread>

namespace tambrelo::test
{

// A processor beside a short demo song written as a capture WAV would be.
struct JobFixture : ::testing::Test
{
    static constexpr double rate = 44100.0;

    ProcessorHarness h{rate};
    juce::File wav = h.folders.captureFolder().getChildFile("song.wav");

    void SetUp() override
    {
        h.folders.captureFolder().createDirectory();
        ASSERT_TRUE(demo::writeStereoWav(demo::synthesiseDemoSong(rate, {120.0, 8}), rate, wav));
    }

    // The capture the processor would have kept after a scan.
    void adoptCapture()
    {
        auto files = ProcessorAccess::files(*h);
        files.lastCaptureWav = wav;
        ProcessorAccess::setFiles(*h, files);
    }

    juce::Array<juce::File> midiFiles() const
    {
        return h.folders.captureFolder().findChildFiles(juce::File::findFiles, false, "*.mid");
    }
};

// Records every status text the processor shows, in order, while it runs.
class StatusRecorder
{
public:
    explicit StatusRecorder(QuorvalentCadrilloAudioProcessor& p) : processor(p)
    {
        record();
        watcher = std::thread(
            [this]
            {
                while (!stop.load())
                    record();
            });
    }

    juce::StringArray finish()
    {
        stop.store(true);
        watcher.join();
        record(); // the last change may have come after the watcher's last look
        return texts;
    }

private:
    void record()
    {
        const auto text = ProcessorAccess::statusText(processor);
        if (texts.isEmpty() || texts.strings.getLast() != text)
            texts.add(text);
    }

    QuorvalentCadrilloAudioProcessor& processor;
    std::atomic<bool> stop{false};
    juce::StringArray texts;
    std::thread watcher;
};

// A Standard MIDI File with notes on channel 10.
inline bool isDrumMidiFile(const juce::File& file)
{
    juce::FileInputStream in(file);
    juce::MidiFile midi;
    if (!in.openedOk() || !midi.readFrom(in) || midi.getTimeFormat() != 960)
        return false;
    int notes = 0;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* event : *midi.getTrack(t))
            if (event->message.isNoteOn())
            {
                if (event->message.getChannel() != 10)
                    return false;
                ++notes;
            }
    return notes > 0;
}

} // namespace tambrelo::test
