/*
 * Tests that the processor's saved state carries over from one instance to another, and that a
 * block which is not a whole, well-formed state leaves every setting and the capture as they were.
 * They also test that restored and set controls are clamped or zeroed, and that a restore made on
 * another thread waits for a running job and clears its output. The helpers stateOf and restore
 * wrap getStateInformation and setStateInformation, so tests compare whole saved blocks byte for
 * byte. The job tests use JobFixture's processor h, its capture, wav file and MIDI files.
 */
#include "engine/model/FillStyle.h"
#include "processor/state/StateXml.h"
#include "tests/processor/job/JobFixture.h"

#include <cstring>
#include <string>
#include <thread>

namespace tambrelo::test
{
namespace
{

using A = ProcessorAccess;

juce::MemoryBlock stateOf(QuorvalentCadrilloAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation(block);
    return block;
}

void restore(QuorvalentCadrilloAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation(block.getData(), (int)block.getSize());
}

TEST(PluginStateTest, AFreshProcessorSavesTheDefaultState)
{
    ProcessorHarness h;
    juce::MemoryBlock expected;
    writeStateBlock(PluginSettings{}, expected);
    // A fresh processor must write exactly the bytes that writeStateBlock makes from default
    // PluginSettings.
    EXPECT_EQ(stateOf(*h), expected);
}

TEST(PluginStateTest, SettingsSavedByOneProcessorRestoreInAnother)
{
    ProcessorHarness first;
    first->saveControlPreset(1, "trap", {9, 8, 7, 6, 5, 4, FillStyle::tomFill});
    first->setSelectedStyle("House");
    first->setDspControls({1.0f, 2.5f, 10.0f, 0.0f, 7.25f, 3.0f, FillStyle::snareBuild});
    A::setEngineMode(*first, EngineMode::stable);
    const auto saved = stateOf(*first);

    ProcessorHarness second;
    second.startScan();
    restore(*second, saved);
    EXPECT_EQ(stateOf(*second), saved);
    EXPECT_EQ(second->getCaptureState(), CaptureState::idle);
    EXPECT_EQ(second->getSelectedStyle(), "house");
    EXPECT_EQ(second->getDspControls().stability, 7.25f);
    EXPECT_EQ(second->getDspControls().fillStyle, FillStyle::snareBuild);
    // Saving to slot 1 made it the active slot, and the setters called after that left it so.
    EXPECT_EQ(second->getActiveControlPresetSlot(), 1);
    EXPECT_EQ(A::engineMode(*second), EngineMode::stable);

    juce::String style;
    DspControls controls;
    EXPECT_TRUE(second->loadControlPreset(1, style, controls));
    EXPECT_EQ(style, "trap");
    EXPECT_EQ(controls.fillStyle, FillStyle::tomFill);
    // Slot 0 was never saved, so loading it reports false.
    EXPECT_FALSE(second->loadControlPreset(0, style, controls));
}

// A scan keeps the feel it is given as it stands, but no longer than a state can hold it.
TEST(PluginStateTest, TheFeelOfAScanSavesAndRestores)
{
    ProcessorHarness first;
    first.startScan("pop" + juce::String::repeatedString("\"", 26214));
    const auto saved = stateOf(*first);

    ProcessorHarness second;
    restore(*second, saved);
    EXPECT_TRUE(stateOf(*second) == saved);
    EXPECT_TRUE(second->getSelectedStyle() == first->getSelectedStyle());
    // "pop" takes 3 bytes, and each quote is written as six, so the text keeps only as many quotes
    // as fit in the remaining maxSavedStyleTextBytes - 3.
    EXPECT_EQ(first->getSelectedStyle().length(), 3 + (maxSavedStyleTextBytes - 3) / 6);
}

TEST(PluginStateTest, ABlockThatIsNotOursChangesNothingNotEvenACapture)
{
    ProcessorHarness h;
    h->setSelectedStyle("pop");
    h.startScan("pop");
    const auto before = stateOf(*h);

    juce::MemoryBlock other;
    juce::AudioProcessor::copyXmlToBinary(juce::XmlElement("SomethingElse"), other);
    // The magic followed by a zero length field; the bytes appended next lie beyond that stated
    // length.
    const char eightBytes[8] = {'V', 'C', '2', '!', 0, 0, 0, 0};
    juce::MemoryBlock zeroLength(eightBytes, 8);
    zeroLength.append("\0<x/>", 5);
    // Our own state with a byte of its feel id broken into a lone continuation byte, which the
    // parser would take for a '>' and restore.
    auto damaged = stateOf(*h);
    auto* text = static_cast<char*>(damaged.getData());
    const auto at = std::string(text, damaged.getSize()).find("\"pop\"");
    ASSERT_NE(at, std::string::npos);
    // at is the opening quote, so at + 2 is the 'o' of "pop".
    text[at + 2] = '\xbe';
    for (const auto& block : {other, zeroLength, juce::MemoryBlock(eightBytes, 8), damaged})
        restore(*h, block);
    // A null pointer with zero size is also ignored.
    h->setStateInformation(nullptr, 0);

    // The capture is still armed, so none of these blocks stopped the scan.
    EXPECT_EQ(h->getCaptureState(), CaptureState::armed);
    EXPECT_EQ(stateOf(*h), before);
}

// A block whose element is cut off is not a state: it changes nothing, where the parser would
// restore the attributes before the cut and default the rest.
TEST(PluginStateTest, ABlockCutOffInsideItsElementChangesNothing)
{
    ProcessorHarness h;
    h->saveControlPreset(1, "trap", {9, 8, 7, 6, 5, 4, FillStyle::tomFill});
    h->setDspControls({1.0f, 2.5f, 10.0f, 0.0f, 7.25f, 3.0f, FillStyle::snareBuild});
    const auto before = stateOf(*h);

    juce::MemoryOutputStream bare;
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <QuorvalentCadrilloState";
    bare.write("VC2!", 4);
    bare.writeInt((int)text.size());
    bare.write(text.data(), text.size());
    bare.writeByte(0);
    // 4 magic bytes, 4 length bytes, 63 bytes of text and the closing zero byte make 72.
    ASSERT_EQ(bare.getDataSize(), 72u);

    // Our own state with its length field cut after "dropSensitivity=".
    auto cut = before;
    const std::string saved(static_cast<const char*>(cut.getData()), cut.getSize());
    const auto at = saved.find("dropSensitivity=");
    ASSERT_NE(at, std::string::npos);
    // The text's length is the offset of the end of "dropSensitivity=" in the block, less the 8
    // header bytes, so the text ends right after the '='.
    const auto length = (juce::uint32)(at + std::strlen("dropSensitivity=") - 8);
    for (int i = 0; i < 4; ++i)
        static_cast<juce::uint8*>(cut.getData())[4 + i] = (juce::uint8)(length >> (8 * i));

    for (const auto& block : {bare.getMemoryBlock(), cut})
        restore(*h, block);
    EXPECT_EQ(stateOf(*h), before);

    // The same element complete is a state without attributes: every setting at its default.
    juce::MemoryBlock complete;
    // With no attributes, every setting takes its default: stability 5, active slot 0, and slot 1
    // empty again.
    juce::AudioProcessor::copyXmlToBinary(juce::XmlElement(stateTag), complete);
    restore(*h, complete);
    EXPECT_EQ(h->getDspControls().stability, 5.0f);
    EXPECT_EQ(h->getActiveControlPresetSlot(), 0);
    juce::String style;
    DspControls controls;
    EXPECT_FALSE(h->loadControlPreset(1, style, controls));
}

TEST(PluginStateTest, NonFiniteControlsRestoreAsZero)
{
    ProcessorHarness h;
    juce::XmlElement xml(stateTag);
    // controlScale "10" marks the values as being on the 0..10 scale, so they are not rescaled as
    // legacy values; dropSensitivity is absent and keeps its default of 5.
    xml.setAttribute("controlScale", "10");
    xml.setAttribute("breakSensitivity", "nan");
    xml.setAttribute("creativity", "inf");
    xml.setAttribute("stability", "-1e999");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(xml, block);
    restore(*h, block);

    const auto controls = h->getDspControls();
    EXPECT_EQ(controls.breakSensitivity, 0.0f);
    EXPECT_EQ(controls.creativity, 0.0f);
    EXPECT_EQ(controls.stability, 0.0f);
    EXPECT_EQ(controls.dropSensitivity, 5.0f);
}

using PluginStateJobTest = JobFixture;

TEST_F(PluginStateJobTest, ARestoreOnAHostThreadWaitsForTheJobThenClearsItsWork)
{
    adoptCapture();
    const auto saved = stateOf(*h);
    ASSERT_TRUE(h->regenerateFromLastCapture());

    // The restore runs on its own thread while the regenerate job may still be running.
    std::thread host([&] { restore(*h, saved); });
    host.join();

    EXPECT_EQ(h->getCaptureState(), CaptureState::idle);
    EXPECT_EQ(A::statusText(*h), "Scan audio -> Generate MIDI.");
    EXPECT_TRUE(midiFiles().isEmpty());
    EXPECT_FALSE(wav.exists());
    EXPECT_EQ(A::lastReport(*h).confidence, "low");
    EXPECT_FALSE(h->canRegenerate());
}

TEST_F(PluginStateJobTest, RestoresAndRegeneratesFromTwoThreadsNeverOverlap)
{
    const auto saved = stateOf(*h);
    std::atomic<bool> done{false};
    std::thread host(
        [&]
        {
            while (!done.load())
                restore(*h, saved);
        });
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(demo::writeStereoWav(demo::synthesiseDemoSong(rate, {120.0, 2}), rate, wav));
        adoptCapture();
        A::storeState(*h, CaptureState::idle);
        h->regenerateFromLastCapture(); // may lose the race against a restore
    }
    done.store(true);
    host.join();
    // The job thread is joined before the last restore, so no job is left writing MIDI files when
    // the test checks them.
    h->joinJobThread();
    restore(*h, saved);
    EXPECT_EQ(h->getCaptureState(), CaptureState::idle);
    EXPECT_TRUE(midiFiles().isEmpty());
}

TEST_F(PluginStateJobTest, TheSnapshotOffersTheMidiOnlyWhileBothFilesAreThere)
{
    adoptCapture();
    ASSERT_TRUE(h->regenerateFromLastCapture());
    h->joinJobThread();
    auto snapshot = h->getUiSnapshot();
    EXPECT_EQ(snapshot.state, 6);
    EXPECT_TRUE(snapshot.midiReady);
    EXPECT_TRUE(snapshot.statusText.startsWith("MIDI REGENERATED at "));

    juce::File copy;
    ASSERT_TRUE(h->prepareMidiDragFile(copy));
    EXPECT_TRUE(copy.hasIdenticalContentTo(snapshot.generatedMidi));

    // Deleting the wav alone clears midiReady, although the MIDI file is still there.
    wav.deleteFile();
    EXPECT_FALSE(h->getUiSnapshot().midiReady);

    // A new scan deletes the drag copy with the MIDI file.
    h.startScan();
    EXPECT_FALSE(copy.exists());
    // After a new scan the host context shows its placeholder and no captured time.
    EXPECT_EQ(h->getUiSnapshot().hostContextText, "-- BPM - --/--");
    EXPECT_EQ(h->getUiSnapshot().capturedSeconds, 0.0);
}

TEST(PluginStateTest, SettersStoreWhatTheEditorGives)
{
    ProcessorHarness h;
    h->setSelectedStyle(" Pop");
    // The setter lower-cases the text but keeps the leading space; an empty style becomes "edm".
    EXPECT_EQ(h->getSelectedStyle(), " pop");
    h->setSelectedStyle("");
    EXPECT_EQ(h->getSelectedStyle(), "edm");

    DspControls c;
    c.creativity = -3.0f;
    c.fillStyle = 7;
    h->setDspControls(c);
    // A negative control is clamped to 0, while the fill style 7 is stored as given.
    EXPECT_EQ(h->getDspControls().creativity, 0.0f);
    EXPECT_EQ(h->getDspControls().fillStyle, 7);

    A::setEngineMode(*h, EngineMode::stable);
    h->setPreviewEngine();
    EXPECT_EQ(A::engineMode(*h), EngineMode::preview);

    // Slot 5 is held to slot 2 and 12 to 10, and saving also applies the preset's lower-cased
    // style and its controls.
    h->saveControlPreset(5, "Trap", {12, 5, 5, 5, 5, 5, 0});
    EXPECT_EQ(h->getSelectedStyle(), "trap");
    EXPECT_EQ(h->getDspControls().breakSensitivity, 10.0f);
    EXPECT_EQ(h->getActiveControlPresetSlot(), 2);
}

} // namespace
} // namespace tambrelo::test
