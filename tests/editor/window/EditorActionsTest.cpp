// The user's actions on a processor that has generated a MIDI file: regenerate and its ready
// blink, a new scan, the drag of the file to the host and SAVE MIDI...
#include "tests/editor/window/EditorFixture.h"

#include "engine/pipeline/EngineMode.h"
#include "tests/support/TempFolder.h"

namespace tambrelo::test
{
namespace
{

using A = EditorAccess;

juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block;
}

class EditorActions : public testing::Test
{
protected:
    void SetUp() override
    {
        editor = openEditor(driver.processor, false);
        A::externalFileDrag(*editor) = [this](const juce::StringArray& files)
        { draggedFiles.addArray(files); };
        scanToMidiReady(driver, *editor);
        ASSERT_TRUE(driver.processor.getUiSnapshot().midiReady);
        generated = driver.processor.getUiSnapshot().generatedMidi;
    }

    // A press in the middle of the drag target and a move of `distance` pixels to the right,
    // as the mouse would deliver them.
    void pressAndDragTarget(int distance)
    {
        auto& target = A::dragTarget(*editor);
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> press{31.0f, 31.0f};
        const auto now = juce::Time::getCurrentTime();
        const auto event = [&](juce::Point<float> at, bool dragged)
        {
            return juce::MouseEvent(source, at, juce::ModifierKeys::leftButtonModifier,
                                    juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                    &target, &target, now, press, now, 1, dragged);
        };
        target.mouseDown(event(press, false));
        target.mouseDrag(
            event(press + juce::Point<float>(static_cast<float>(distance), 0.0f), true));
        target.mouseUp(event(press, true));
    }

    ProcessorDriver driver;
    std::unique_ptr<Editor> editor;
    juce::StringArray draggedFiles;
    juce::File generated;
};

TEST_F(EditorActions, RegenerateBlinksTheTargetOnceTheNewFileIsReady)
{
    auto& e = *editor;
    A::knob(e, 0).setValue(7.0, juce::sendNotificationSync);
    A::feelBox(e).setSelectedId(4, juce::sendNotificationSync);

    {
        // The job cannot store its file while this thread holds the state lock (the editor's
        // own calls re-enter it), so the click's refresh sees the old MIDI gone however fast
        // the job would be.
        const juce::ScopedLock holdJob(ProcessorAccess::stateLock(driver.processor));
        ProcessorAccess::setEngineMode(driver.processor, EngineMode::stable);
        A::clickRegenerate(e);
        EXPECT_EQ(driver.state(), 5);
        EXPECT_EQ(ProcessorAccess::engineMode(driver.processor), EngineMode::preview);
        EXPECT_TRUE(A::isWaitingForMidi(e));
        EXPECT_TRUE(A::midiFilePath(e).isEmpty());
        EXPECT_FALSE(A::regenerateButton(e).isEnabled());
        EXPECT_FALSE(A::dragTarget(e).isReady());
    }

    ASSERT_TRUE(waitForStateWithoutTicks(driver, 6, 30000));
    A::refresh(e);
    ASSERT_TRUE(A::isBlinking(e));
    EXPECT_FALSE(A::dragTarget(e).isReady()); // the starting phase is off

    // Off, then on, off, on, off, on: four ticks each; then the target stays ready.
    juce::String phases;
    for (int tick = 1; tick <= 26; ++tick)
    {
        A::tick(e);
        phases << (A::dragTarget(e).isReady() ? "1" : "0");
    }
    EXPECT_EQ(phases, "00011110000111100001111111");
    EXPECT_FALSE(A::isBlinking(e));

    // The summary shows what the regenerate used.
    EXPECT_EQ(A::lastGenerated(e).feelCaption, "TRAP BOUNCE");
    EXPECT_FLOAT_EQ(A::lastGenerated(e).controls.breakSensitivity, 7.0f);
    EXPECT_TRUE(A::spectrogram(e).isSummaryShown());
    EXPECT_EQ(driver.processor.getSelectedStyle(), "trap");
}

TEST_F(EditorActions, ANewScanForgetsTheOfferedFileAndNeverBlinks)
{
    auto& e = *editor;
    ProcessorAccess::setEngineMode(driver.processor, EngineMode::stable);
    A::clickScan(e);
    EXPECT_EQ(driver.state(), 1);
    EXPECT_EQ(ProcessorAccess::engineMode(driver.processor), EngineMode::preview);
    EXPECT_TRUE(A::midiFilePath(e).isEmpty());
    EXPECT_FALSE(A::regenerateButton(e).isEnabled());
    EXPECT_FALSE(A::saveMidiButton(e).isEnabled());
    EXPECT_FALSE(A::dragTarget(e).isReady());
    EXPECT_EQ(A::scanButton(e).getCaption(), "CANCEL SCAN");
    EXPECT_FALSE(A::spectrogram(e).isReportShown());

    driver.playHead.playing = true;
    driver.feedSeconds(6.0);
    driver.stopTransport();
    ASSERT_TRUE(pumpUntil([&] { return driver.state() == 6; }, 30000));
    A::refresh(e);
    EXPECT_FALSE(A::isBlinking(e));
    EXPECT_TRUE(A::dragTarget(e).isReady());
}

TEST_F(EditorActions, ADragHandsTheHostAFreshCopyOfTheFile)
{
    // A move of 4 pixels is no drag yet; 6 pixels is.
    pressAndDragTarget(4);
    EXPECT_TRUE(draggedFiles.isEmpty());
    pressAndDragTarget(6);
    ASSERT_EQ(draggedFiles.size(), 1);

    const juce::File copy(draggedFiles[0]);
    EXPECT_TRUE(copy.existsAsFile());
    EXPECT_NE(copy, generated);
    EXPECT_TRUE(copy.getFileName().startsWith("quorvalent_drag_"));
    EXPECT_EQ(bytesOf(copy), bytesOf(generated));
    EXPECT_TRUE(generated.existsAsFile());
}

TEST_F(EditorActions, NoDragStartsWithoutAReadyFile)
{
    // The generated file vanishes: the next refresh takes the offer back and a press does nothing.
    ASSERT_TRUE(generated.deleteFile());
    A::refresh(*editor);
    EXPECT_FALSE(A::dragTarget(*editor).isReady());
    pressAndDragTarget(10);
    A::startDrag(*editor); // even a drag reported regardless
    EXPECT_TRUE(draggedFiles.isEmpty());
    EXPECT_FALSE(A::regenerateButton(*editor).isEnabled());
}

TEST_F(EditorActions, SaveMidiWritesTheChosenNameWithTheMidExtension)
{
    TempFolder folder;
    juce::File copy;
    ASSERT_TRUE(driver.processor.prepareMidiDragFile(copy));
    const auto midi = bytesOf(generated);

    A::saveChosen(*editor, folder.file("groove"), copy);
    EXPECT_EQ(bytesOf(folder.file("groove.mid")), midi);

    A::saveChosen(*editor, folder.file("LOUD.MID"), copy);
    EXPECT_EQ(bytesOf(folder.file("LOUD.MID")), midi);

    A::saveChosen(*editor, folder.file("notes.txt"), copy);
    EXPECT_FALSE(folder.file("notes.txt").exists());
    EXPECT_EQ(bytesOf(folder.file("notes.mid")), midi);

    // Cancelled: nothing is written.
    A::saveChosen(*editor, juce::File(), copy);
    EXPECT_EQ(folder.path().getNumberOfChildFiles(juce::File::findFiles, "*"), 3);

    // The copy went while the dialog was open (another drag replaced it): nothing is written.
    juce::File newer;
    ASSERT_TRUE(driver.processor.prepareMidiDragFile(newer));
    if (newer != copy)
    {
        ASSERT_FALSE(copy.exists());
        A::saveChosen(*editor, folder.file("late"), copy);
        EXPECT_FALSE(folder.file("late.mid").exists());
    }
}

TEST_F(EditorActions, SaveMidiAsksBeforeTheAddedExtensionReplacesAFile)
{
    TempFolder folder;
    juce::File copy;
    ASSERT_TRUE(driver.processor.prepareMidiDragFile(copy));
    const auto earlier = folder.file("take.mid");
    ASSERT_TRUE(earlier.replaceWithText("the earlier take"));

    auto& modal = *juce::ModalComponentManager::getInstance();
    const auto answer = [&](int button)
    {
        ASSERT_EQ(modal.getNumModalComponents(), 1);
        auto* alert = dynamic_cast<juce::AlertWindow*>(modal.getModalComponent(0));
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->getName(), "Save MIDI");
        alert->exitModalState(button);
        pumpUntil([&] { return modal.getNumModalComponents() == 0; }, 2000);
    };

    // "take" became "take.mid", which the dialog did not warn about: Cancel keeps it.
    A::saveChosen(*editor, folder.file("take"), copy);
    EXPECT_EQ(earlier.loadFileAsString(), "the earlier take");
    answer(0);
    pumpMessages(50);
    EXPECT_EQ(earlier.loadFileAsString(), "the earlier take");

    // Replace writes it.
    A::saveChosen(*editor, folder.file("take"), copy);
    answer(1);
    pumpMessages(50);
    EXPECT_EQ(bytesOf(earlier), bytesOf(generated));

    // The typed name itself was confirmed in the dialog: replaced at once.
    ASSERT_TRUE(earlier.replaceWithText("the earlier take"));
    A::saveChosen(*editor, earlier, copy);
    EXPECT_EQ(modal.getNumModalComponents(), 0);
    EXPECT_EQ(bytesOf(earlier), bytesOf(generated));
}

TEST_F(EditorActions, ClosingTheEditorWithTheSaveDialogOpenIsHarmless)
{
    A::clickSaveMidi(*editor);
    EXPECT_NE(A::saveChooser(*editor), nullptr);
    pumpMessages(100);
    editor.reset();
    pumpMessages(100);
    EXPECT_EQ(driver.state(), 6);
}

} // namespace
} // namespace tambrelo::test
