// The user's actions on a processor that has generated a MIDI file: regenerate and its ready
// blink, a new scan, the drag of the file to the host and SAVE MIDI...
#include "tests/editor/window/EditorFixture.h"

#include "engine/pipeline/EngineMode.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

#include <optional>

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
    juce::MemoryBlock midi;
    ASSERT_TRUE(driver.processor.readGeneratedMidi(midi));
    EXPECT_EQ(midi, bytesOf(generated));

    A::saveChosen(*editor, folder.file("groove"), midi);
    EXPECT_EQ(bytesOf(folder.file("groove.mid")), midi);

    A::saveChosen(*editor, folder.file("LOUD.MID"), midi);
    EXPECT_EQ(bytesOf(folder.file("LOUD.MID")), midi);

    A::saveChosen(*editor, folder.file("notes.txt"), midi);
    EXPECT_FALSE(folder.file("notes.txt").exists());
    EXPECT_EQ(bytesOf(folder.file("notes.mid")), midi);

    // Cancelled: nothing is written.
    A::saveChosen(*editor, juce::File(), midi);
    EXPECT_EQ(folder.path().getNumberOfChildFiles(juce::File::findFiles, "*"), 3);

    // The generated file went while the dialog was open (a new scan): the part taken at the
    // click is saved all the same.
    ASSERT_TRUE(generated.deleteFile());
    A::saveChosen(*editor, folder.file("late"), midi);
    EXPECT_EQ(bytesOf(folder.file("late.mid")), midi);
}

TEST_F(EditorActions, SaveMidiAsksBeforeTheAddedExtensionReplacesAFile)
{
    TempFolder folder;
    juce::MemoryBlock midi;
    ASSERT_TRUE(driver.processor.readGeneratedMidi(midi));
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
    A::saveChosen(*editor, folder.file("take"), midi);
    EXPECT_EQ(earlier.loadFileAsString(), "the earlier take");
    answer(0);
    pumpMessages(50);
    EXPECT_EQ(earlier.loadFileAsString(), "the earlier take");

    // Replace writes it.
    A::saveChosen(*editor, folder.file("take"), midi);
    answer(1);
    pumpMessages(50);
    EXPECT_EQ(bytesOf(earlier), bytesOf(generated));

    // The typed name itself was confirmed in the dialog: replaced at once.
    ASSERT_TRUE(earlier.replaceWithText("the earlier take"));
    A::saveChosen(*editor, earlier, midi);
    EXPECT_EQ(modal.getNumModalComponents(), 0);
    EXPECT_EQ(bytesOf(earlier), bytesOf(generated));
}

// The alert the editor shows: its title and message as the screen reader has them.
juce::String shownAlert()
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    auto* alert = modal.getNumModalComponents() == 1
                      ? dynamic_cast<juce::AlertWindow*>(modal.getModalComponent(0))
                      : nullptr;
    if (alert == nullptr)
        return {};
    const auto text = alert->getDescription();
    alert->exitModalState(0);
    pumpUntil([&] { return modal.getNumModalComponents() == 0; }, 2000);
    return text;
}

TEST_F(EditorActions, ASaveThatFailsKeepsTheEarlierFileAndSaysWhy)
{
    // Room for 64 bytes (over an earlier file, or to a new name), or a folder in the way: no
    // part of the new file is left, the earlier file stays whole, and the user is told which
    // file and why.
    TempFolder folder;
    juce::MemoryBlock midi;
    ASSERT_TRUE(driver.processor.readGeneratedMidi(midi));
    ASSERT_GT(midi.getSize(), 64u);
    const auto earlier = folder.file("take.mid");
    ASSERT_TRUE(earlier.replaceWithText("the earlier take"));
    ASSERT_TRUE(folder.file("folder.mid").createDirectory());
    struct Case
    {
        const char* name;
        juce::int64 room; // 0: as much as there is
        const char* reason;
    };
    const Case cases[] = {{"take.mid", 64, "File too large"},
                          {"new.mid", 64, "File too large"},
                          {"folder.mid", 0, "is a folder"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto target = folder.file(c.name);
        std::optional<ScopedFileSizeLimit> full;
        if (c.room > 0 && !full.emplace(c.room).isActive())
            continue; // no file size cap on this system
        A::saveChosen(*editor, target, midi);
        full.reset();
        const auto alert = shownAlert();
        EXPECT_TRUE(alert.contains(target.getFullPathName())) << alert;
        EXPECT_TRUE(alert.contains(c.reason)) << alert;
        EXPECT_EQ(earlier.loadFileAsString(), "the earlier take");
        EXPECT_EQ(folder.path().getNumberOfChildFiles(juce::File::findFiles), 1);
        EXPECT_TRUE(folder.file("folder.mid").isDirectory());
    }
}

TEST_F(EditorActions, SaveMidiWritesThroughALinkToItsTarget)
{
    // docs/drums.mid leads to proj/drums.mid: the link stays, and proj/drums.mid has the part.
    TempFolder folder;
    juce::MemoryBlock midi;
    ASSERT_TRUE(driver.processor.readGeneratedMidi(midi));
    const auto target = folder.file("proj/drums.mid");
    ASSERT_TRUE(target.create());
    ASSERT_TRUE(target.replaceWithText("the earlier part"));
    const auto link = folder.file("docs/drums.mid");
    ASSERT_TRUE(link.getParentDirectory().createDirectory());
    if (!juce::File::createSymbolicLink(link, "../proj/drums.mid", false))
        GTEST_SKIP() << "no links here";

    A::saveChosen(*editor, link, midi);
    EXPECT_TRUE(link.isSymbolicLink());
    EXPECT_EQ(bytesOf(target), bytesOf(generated));
    EXPECT_EQ(shownAlert(), juce::String());
}

TEST_F(EditorActions, SaveMidiNeedsNoRoomInTheTemporaryFolder)
{
    // With no room for a drag copy the dialog still opens: the part is taken from the processor.
    {
        const ScopedFileSizeLimit full(1);
        if (!full.isActive())
            GTEST_SKIP() << "no file size cap on this system";
        juce::File copy;
        ASSERT_FALSE(driver.processor.prepareMidiDragFile(copy));
        A::clickSaveMidi(*editor);
    }
    EXPECT_NE(A::saveChooser(*editor), nullptr);
    pumpMessages(100);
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
