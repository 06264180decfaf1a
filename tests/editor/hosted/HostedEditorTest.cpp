// The whole chain as a user meets it in a DAW: the built VST3 bundle loaded through the
// framework's VST3 hosting, its window on an X display, SCAN AUDIO clicked with real pointer
// events (xdotool), a playing transport streaming a beat, the transport stopped, and the window
// watched until it shows the MIDI file ready; then the file itself is read.
#include "tests/editor/hosted/ScreenGrab.h"
#include "tests/processor/capture/ScopedUserFolders.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace tambrelo::test
{
namespace
{

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

// Where the editor puts its scan button and the caption of REGENERATE MIDI, in its own pixels.
const juce::Point<int> scanButtonCentre{515 + 52, 33 + 15};
const juce::Rectangle<int> regenerateCaption{779, 212, 92, 31};
const juce::Rectangle<int> statusLine{475, 64, 184, 18};
const juce::Colour accent{0xff06bec2};

void pump(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}

void pumpALittle()
{
    pump(10);
}

class Transport : public juce::AudioPlayHead
{
public:
    bool playing = true;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying(playing);
        info.setBpm(120.0);
        info.setTimeSignature(TimeSignature{4, 4});
        return info;
    }
};

int accentPixels(const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            if (std::abs(c.getRed() - accent.getRed()) <= 12 &&
                std::abs(c.getGreen() - accent.getGreen()) <= 12 &&
                std::abs(c.getBlue() - accent.getBlue()) <= 12)
                ++count;
        }
    return count;
}

void saveShot(const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::File(TAMBRELO_TEST_ARTEFACTS).getChildFile("hosted");
    folder.createDirectory();
    const auto file = folder.getChildFile(name + ".png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
}

// Runs xdotool with the arguments while the message loop keeps going.
class HostedEditor : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(screen.isOpen()) << "needs an X display";

        const auto bundle =
            juce::File(TAMBRELO_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile(found, bundle.getFullPathName());
        ASSERT_EQ(found.size(), 1) << bundle.getFullPathName();

        juce::String error;
        instance = format.createInstanceFromDescription(*found[0], sampleRate, blockSize, error);
        ASSERT_NE(instance, nullptr) << error;
        instance->setPlayHead(&transport);
        instance->prepareToPlay(sampleRate, blockSize);
    }

    void TearDown() override
    {
        // The plug-in's view goes first, while its parent window still exists.
        window.reset();
        pump(100);
        if (instance != nullptr)
            instance->releaseResources();
        instance.reset();
        pump(50);
    }

    // Plays `seconds` of a beat through the plug-in, running the message loop between blocks
    // as often as a host's GUI thread would get its turn.
    void play(double seconds)
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        const auto blocks = static_cast<int>(std::ceil(seconds * sampleRate / blockSize));
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const double t = static_cast<double>(position++) / sampleRate;
                const double beat = std::fmod(t * 2.0, 1.0);
                const double kick = std::exp(-beat * 18.0) *
                                    std::sin(2.0 * juce::MathConstants<double>::pi * 60.0 * t);
                const double tone =
                    0.2 * std::sin(2.0 * juce::MathConstants<double>::pi * 330.0 * t);
                const auto value = static_cast<float>(0.5 * (kick + tone));
                buffer.setSample(0, i, value);
                buffer.setSample(1, i, value);
            }
            instance->processBlock(buffer, midi);
            if (b % 16 == 0)
                pump(1);
        }
    }

    juce::Image shot() const { return screen.grab(window->getScreenBounds()); }

    ScopedUserFolders folders;
    ScreenGrab screen;
    Transport transport;
    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> window;
    juce::int64 position = 0;
};

TEST_F(HostedEditor, ScanClickedInTheWindowEndsInAMidiFile)
{
    window.reset(instance->createEditorIfNeeded());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->getWidth(), 900);
    ASSERT_EQ(window->getHeight(), 500);
    window->setTopLeftPosition(20, 20);
    window->addToDesktop(0);
    window->setVisible(true);
    pump(1500);

    const auto opened = shot();
    saveShot(opened, "opened");
    ASSERT_GT(accentPixels(opened, {15, 14, 180, 36}), 40) << "the plug-in's window is not shown";
    EXPECT_LT(accentPixels(opened, regenerateCaption), 3);
    EXPECT_LT(brightPixels(opened, statusLine), 3);

    // Audio arrives before the scan, as when the song is already playing.
    play(0.5);
    // One xdotool call moves and clicks (the other window tests wait on the pointer's lock).
    // A click is tried again only when a busy machine lost it: a second click that lands
    // would cancel the armed scan, so each one is given seconds to show on screen.
    const auto scan = window->getScreenPosition() + scanButtonCentre;
    const auto showsArmed = [&]
    {
        return brightPixels(shot(), statusLine) > 20; // "WAITING FOR AUDIO"
    };
    bool armed = false;
    for (int attempt = 0; attempt < 3 && !armed; ++attempt)
    {
        ASSERT_TRUE(xdotool({"mousemove", juce::String(scan.x), juce::String(scan.y), "click", "1"},
                            pumpALittle));
        for (int look = 0; look < 40 && !armed; ++look)
        {
            pump(100);
            armed = showsArmed();
        }
    }
    ASSERT_TRUE(armed) << "the click on SCAN AUDIO did not arm the scan";

    play(8.0);
    pump(200);
    saveShot(shot(), "listening");

    transport.playing = false;
    play(0.1);

    bool ready = false;
    const auto end = juce::Time::getMillisecondCounter() + 60000;
    while (!ready && juce::Time::getMillisecondCounter() < end)
    {
        play(0.05); // the host keeps calling the processing with the transport stopped
        pump(100);
        ready = accentPixels(shot(), regenerateCaption) > 20;
    }
    const auto finished = shot();
    saveShot(finished, "midi-ready");
    ASSERT_TRUE(ready) << "the window never showed the MIDI file ready";

    // The generated file: one track of General MIDI drums at 960 ticks per quarter note.
    const auto midiFiles = folders.captureFolder().findChildFiles(juce::File::findFiles, false,
                                                                  "quorvalent_capture_*.mid");
    ASSERT_EQ(midiFiles.size(), 1);
    juce::FileInputStream in(midiFiles[0]);
    juce::MidiFile midi;
    ASSERT_TRUE(midi.readFrom(in));
    EXPECT_EQ(midi.getTimeFormat(), 960);
    ASSERT_EQ(midi.getNumTracks(), 1);

    int notes = 0;
    bool kick = false;
    double tempo = 0.0;
    for (const auto* event : *midi.getTrack(0))
    {
        const auto& m = event->message;
        if (m.isNoteOn())
        {
            ++notes;
            EXPECT_EQ(m.getChannel(), 10);
            kick = kick || m.getNoteNumber() == 36;
        }
        if (m.isTempoMetaEvent())
            tempo = 60.0 / m.getTempoSecondsPerQuarterNote();
    }
    EXPECT_GT(notes, 0);
    EXPECT_TRUE(kick);
    EXPECT_NEAR(tempo, 120.0, 0.01);
}

} // namespace
} // namespace tambrelo::test
