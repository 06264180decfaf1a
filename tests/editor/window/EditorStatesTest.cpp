// The editor in a real window while its processor goes through every capture state: a
// screenshot of each (artefacts/window/state-*.png) and pixel probes of what each state shows.
#include "tests/editor/window/EditorFixture.h"

#include "editor/look/EmbeddedImages.h"
#include "editor/look/Palette.h"
#include "editor/look/SharedTexts.h"
#include "tests/editor/window/EditorImages.h"

namespace tambrelo::test
{
namespace
{

using A = EditorAccess;

// What the refresh must have made of one state.
struct Expected
{
    juce::String caption;
    bool scanEnabled;
    bool choosersEnabled;
    juce::String status;
    bool led;
    bool midiReady;
};

void expectWidgets(Editor& e, const Expected& x)
{
    EXPECT_EQ(A::scanButton(e).getCaption(), x.caption);
    EXPECT_EQ(A::scanButton(e).isEnabled(), x.scanEnabled);
    EXPECT_EQ(A::feelBox(e).isEnabled(), x.choosersEnabled);
    EXPECT_EQ(A::fillStyleBox(e).isEnabled(), x.choosersEnabled);
    EXPECT_EQ(A::statusLabel(e).getText(), x.status);
    EXPECT_EQ(A::recLed(e).isVisible(), x.led);
    EXPECT_EQ(A::regenerateButton(e).isEnabled(), x.midiReady);
    EXPECT_EQ(A::saveMidiButton(e).isEnabled(), x.midiReady);
    EXPECT_EQ(A::dragTarget(e).isReady(), x.midiReady);
    EXPECT_EQ(A::midiFilePath(e).isNotEmpty(), x.midiReady);
    EXPECT_EQ(A::spectrogram(e).isReportShown(), x.midiReady);
}

// Probes of the window image that hold in every state.
void expectWindowFrame(const juce::Image& shot, const juce::Image& background)
{
    EXPECT_GT(accentPixels(shot, {15, 14, 180, 36}), 40);     // "TAMBRELO"
    EXPECT_GT(accentPixels(shot, {15, 96, 250, 22}, 40), 30); // the spectrogram caption
    for (const auto& p : {juce::Point<int>(300, 60), juce::Point<int>(470, 300),
                          juce::Point<int>(5, 480), juce::Point<int>(680, 100)})
        EXPECT_TRUE(sameColour(shot.getPixelAt(p.x, p.y), background.getPixelAt(p.x, p.y), 10))
            << p.toString();
}

// Whether the drag target's square shows the ready image rather than the idle one.
bool dragTargetShowsReady(const juce::Image& shot)
{
    const auto ground = backgroundImage();
    return distanceToDragImage(shot, dragReadyImage(), ground) <
           distanceToDragImage(shot, dragIdleImage(), ground);
}

const juce::Rectangle<int> regenerateCaption{779, 212, 92, 31};

// The REC LED (534, 69, 7 x 7) shows its red dot.
bool ledLit(const juce::Image& shot)
{
    const auto c = shot.getPixelAt(537, 72);
    return c.getRed() > 150 && c.getGreen() < 110 && c.getBlue() < 110;
}

class EditorStates : public testing::Test
{
protected:
    // The footer shows the hint of whatever the pointer is over, so the shots are taken with the
    // pointer in the screen's far corner, outside the window (which opens at 40, 40), rather
    // than wherever an earlier test left it: every run shows the footer's own hint. The editor
    // ticks only when the test says, so the status dots' pulse is the same in every run too.
    static std::unique_ptr<Editor> openForShots(Processor& processor)
    {
        const auto corner = juce::Desktop::getInstance()
                                .getDisplays()
                                .getPrimaryDisplay()
                                ->totalArea.getBottomRight() -
                            juce::Point<int>(1, 1);
        juce::Desktop::setMousePosition(corner);
        pumpUntil([&] { return juce::Desktop::getMousePosition() == corner; }, 1000);
        return openEditor(processor, true, EditorTicks::testsOnly);
    }

    juce::Image shoot(Editor& e, const juce::String& name)
    {
        pumpMessages(80); // let the peer paint what the refresh changed
        auto shot = e.createComponentSnapshot(e.getLocalBounds(), true, 1.0f);
        saveWindowArtefact(shot, "state-" + name);
        expectSameAsReferenceArtefact(shot, "state-" + name);
        expectWindowFrame(shot, background);
        return shot;
    }

    const juce::Image background = backgroundImage().rescaled(900, 500);
};

TEST_F(EditorStates, ScanThroughListeningToMidiReady)
{
    ProcessorDriver driver;
    auto editor = openForShots(driver.processor);
    auto& e = *editor;

    // Idle.
    A::refresh(e);
    expectWidgets(e, {"SCAN AUDIO", true, true, "", false, false});
    auto shot = shoot(e, "0-idle");
    EXPECT_FALSE(ledLit(shot));
    EXPECT_LT(accentPixels(shot, regenerateCaption), 3); // disabled: dimmed
    EXPECT_TRUE(dragTargetShowsReady(shot) == false);

    // Armed.
    A::clickScan(e);
    ASSERT_EQ(driver.state(), 1);
    expectWidgets(e, {"CANCEL SCAN", true, false, waitingForAudioText, false, false});
    shot = shoot(e, "1-armed");
    EXPECT_FALSE(ledLit(shot));

    // Listening, with a full spectrogram.
    driver.feedSeconds(12.0);
    ASSERT_EQ(driver.state(), 2);
    A::tick(e);
    expectWidgets(e, {"STOP CAPTURE", true, false, "REC 00:12", true, false});
    EXPECT_GE(A::meterSegments(e), 7);
    shot = shoot(e, "2-listening");
    EXPECT_TRUE(ledLit(shot));
    EXPECT_TRUE(dragTargetShowsReady(shot) == false);
    // The heat map fills the view: hardly any of the placeholder ground is left.
    EXPECT_LT(pixelsLike(shot, {12, 121, 446, 156}, spectrogramBackgroundColour), 2000);
    int litSegments = 0;
    for (int x : {371, 382, 393, 404, 415, 426, 437, 448})
        litSegments += sameColour(shot.getPixelAt(x + 4, 106), accentColour, 3) ? 1 : 0;
    EXPECT_EQ(litSegments, A::meterSegments(e));

    // The host stops: the capture ends and the job writes the MIDI file.
    driver.stopTransport();
    ASSERT_TRUE(pumpUntil([&] { return driver.state() == 6; }, 30000)) << driver.state();
    A::refresh(e);
    expectWidgets(e, {"SCAN AUDIO", true, true, "", false, true});
    EXPECT_EQ(A::lastGenerated(e).feelCaption, "HOUSE FLOW");
    EXPECT_TRUE(A::spectrogram(e).isSummaryShown());
    shot = shoot(e, "6-midi-ready");
    EXPECT_FALSE(ledLit(shot));
    EXPECT_TRUE(dragTargetShowsReady(shot));
    EXPECT_GT(accentPixels(shot, regenerateCaption), 20); // enabled: the full accent
}

TEST_F(EditorStates, GeneratingKeepsTheScanButtonDisabled)
{
    ProcessorDriver driver;
    auto editor = openForShots(driver.processor);
    auto& e = *editor;

    A::clickScan(e);
    driver.feedSeconds(6.0);
    ASSERT_EQ(driver.state(), 2);
    driver.processor.setCaptureState(CaptureState::generating, "GENERATING MIDI");
    A::tick(e);
    expectWidgets(e, {analyzingText, false, false, "", false, false});
    const auto shot = shoot(e, "5-generating");
    EXPECT_FALSE(ledLit(shot));
    EXPECT_TRUE(dragTargetShowsReady(shot) == false);
}

TEST_F(EditorStates, AStopTooSoonShowsTheError)
{
    ProcessorDriver driver;
    auto editor = openForShots(driver.processor);
    auto& e = *editor;

    A::clickScan(e);
    driver.feedSeconds(0.1);
    ASSERT_EQ(driver.state(), 2);
    A::clickScan(e); // STOP CAPTURE
    ASSERT_EQ(driver.state(), 7);
    EXPECT_EQ(driver.processor.getUiSnapshot().statusText,
              "Capture was too short. Play a little longer, then scan again.");
    A::tick(e);
    expectWidgets(e, {"SCAN AUDIO", true, true, "", false, false});
    const auto shot = shoot(e, "7-error");
    EXPECT_FALSE(ledLit(shot));
    EXPECT_TRUE(dragTargetShowsReady(shot) == false);
}

TEST_F(EditorStates, ANewEditorShowsARunningCaptureAtOnce)
{
    ProcessorDriver driver;
    {
        auto first = openEditor(driver.processor, false);
        A::clickScan(*first);
    }
    driver.feedSeconds(1.0);

    Editor second(driver.processor);
    expectWidgets(second, {"STOP CAPTURE", true, false, "REC 00:01", true, false});
}

TEST_F(EditorStates, CancellingAnArmedScanReturnsToIdleAtOnce)
{
    ProcessorDriver driver;
    auto editor = openEditor(driver.processor, false);
    A::clickScan(*editor);
    ASSERT_EQ(driver.state(), 1);

    A::clickScan(*editor);
    EXPECT_EQ(driver.state(), 0);
    expectWidgets(*editor, {"SCAN AUDIO", true, true, "", false, false});
}

TEST_F(EditorStates, TheTimerEndsACaptureWhoseAudioStopped)
{
    // 0.3 s is past the 0.25 s minimum, 0.2 s is not; the last block came 1800 ms ago.
    const std::pair<double, int> cases[] = {{0.3, 3}, {0.2, 2}};
    for (const auto& [seconds, expectedState] : cases)
    {
        ProcessorDriver driver;
        auto editor = openEditor(driver.processor, false);
        A::clickScan(*editor);
        driver.feedSeconds(seconds);
        ASSERT_EQ(driver.state(), 2);

        ProcessorAccess::setLastAudioWallClockMs(driver.processor,
                                                 juce::Time::currentTimeMillis() - 1800);
        A::tick(*editor);
        EXPECT_EQ(driver.state(), expectedState) << seconds;
        EXPECT_EQ(A::scanButton(*editor).getCaption(),
                  expectedState == 3 ? analyzingText : juce::String("STOP CAPTURE"));
    }
}

} // namespace
} // namespace tambrelo::test
