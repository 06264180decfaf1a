/*
 * Tests for writeMidiFile and midiFileBytes. Each test builds a DrumArrangement and writes it into
 * a TempFolder. It then checks the result in one of two ways: by reading it back through
 * juce::MidiFile, or by searching the raw bytes for header and meta-event patterns that the reader
 * hides. The failure tests check that a write that cannot finish returns false and leaves no file
 * behind.
 */
#include "engine/midi/MidiFileWriter.h"
#include "engine/midi/NoteRendering.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

// Two identical bars, each with a kick on step 0, a closed hat on step 2 and a snare on step 4, so
// a write gives six hit notes plus whatever finishing adds.
DrumArrangement twoBarGroove(double bpm = 128.0, int numerator = 4, int denominator = 4)
{
    DrumArrangement a;
    a.bpm = bpm;
    a.numerator = numerator;
    a.denominator = denominator;
    a.totalBars = 2;
    for (int b = 0; b < 2; ++b)
    {
        BarPattern bar;
        bar.barIndex = b;
        bar.hits = {{"kick", 0, 1, 110, false},
                    {"snare", 4, 1, 95, false},
                    {"closed_hat", 2, 1, 60, false}};
        a.bars.push_back(bar);
    }
    return a;
}

// Passing true makes the reader pair each note-on with its note-off, which the noteOffObject check
// below relies on. A failed parse is recorded as a test failure, but the MidiFile is still
// returned.
juce::MidiFile readBack(const juce::File& file, int* format = nullptr)
{
    juce::FileInputStream in(file);
    juce::MidiFile midi;
    EXPECT_TRUE(midi.readFrom(in, true, format));
    return midi;
}

juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block;
}

// The pattern must occur contiguously somewhere in the file, at any position. Values are ints so
// that bytes above 0x7F can be written as plain literals.
bool containsBytes(const juce::MemoryBlock& block, std::initializer_list<int> pattern)
{
    std::vector<char> needle;
    for (int b : pattern)
        needle.push_back(static_cast<char>(b));
    const auto* begin = static_cast<const char*>(block.getData());
    return std::search(begin, begin + block.getSize(), needle.begin(), needle.end()) !=
           begin + block.getSize();
}

TEST(MidiFileWriter, WritesFormatOneDrumTrack)
{
    test::TempFolder temp;
    const auto file = temp.file("groove.mid");
    ASSERT_TRUE(writeMidiFile(twoBarGroove(), file));

    int format = -1;
    const auto midi = readBack(file, &format);
    EXPECT_EQ(format, 1);
    EXPECT_EQ(midi.getTimeFormat(), 960);
    ASSERT_EQ(midi.getNumTracks(), 1);

    const auto bytes = bytesOf(file);
    // The header bytes must agree with the format, track count and tick division read back above.
    EXPECT_TRUE(containsBytes(bytes, {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0x03, 0xC0}));
    EXPECT_TRUE(containsBytes(bytes, {0xFF, 0x51, 0x03, 0x07, 0x27, 0x0E}));
    // The time-signature event stores the denominator as a power-of-two exponent, so 4/4 is
    // written as 4 then 2.
    EXPECT_TRUE(containsBytes(bytes, {0xFF, 0x58, 0x04, 0x04, 0x02, 0x01, 0x60}));
    EXPECT_TRUE(containsBytes(bytes, {0x00, 0xFF, 0x2F, 0x00}));

    const auto& track = *midi.getTrack(0);
    int noteOns = 0, noteOffs = 0;
    for (const auto* holder : track)
    {
        const auto& m = holder->message;
        if (m.isNoteOn())
        {
            ++noteOns;
            // juce numbers channels from 1, so 10 is the General MIDI drum channel.
            EXPECT_EQ(m.getChannel(), 10);
            EXPECT_NE(holder->noteOffObject, nullptr);
        }
        else if (m.isNoteOff())
        {
            ++noteOffs;
            EXPECT_EQ(m.getChannel(), 10);
        }
    }
    EXPECT_EQ(noteOns, 7); // six hits and the closing hat
    EXPECT_EQ(noteOns, noteOffs);
}

TEST(MidiFileWriter, TempoAndMetreEvents)
{
    test::TempFolder temp;
    const auto file = temp.file("six-eight.mid");
    ASSERT_TRUE(writeMidiFile(twoBarGroove(90.0, 6, 8), file));
    const auto bytes = bytesOf(file);
    EXPECT_TRUE(containsBytes(bytes, {0xFF, 0x58, 0x04, 0x06, 0x03, 0x01, 0x60}));
    // 60,000,000 / 90 is 666666.67, which gives 666667; at 120 BPM the division is exact.
    EXPECT_EQ(tempoMicrosecondsPerQuarter(90.0), 666667);
    EXPECT_EQ(tempoMicrosecondsPerQuarter(120.0), 500000);
    // The tempo event's three data bytes must carry the value computed for 90 BPM just above.
    EXPECT_TRUE(containsBytes(bytes, {0xFF, 0x51, 0x03, 0x0A, 0x2C, 0x2B}));

    // Tempi too slow for three bytes get the largest value; a 6 denominator is written as 8.
    EXPECT_EQ(tempoMicrosecondsPerQuarter(1.0), 0xFFFFFF);
    EXPECT_EQ(tempoMicrosecondsPerQuarter(0.0), 0xFFFFFF);
    EXPECT_EQ(tempoMicrosecondsPerQuarter(std::nan("")), 0xFFFFFF);
    // Six is not a power of two, yet the expected event carries exponent 3, the same as for 6/8.
    ASSERT_TRUE(writeMidiFile(twoBarGroove(128.0, 7, 6), file));
    EXPECT_TRUE(containsBytes(bytesOf(file), {0xFF, 0x58, 0x04, 0x07, 0x03, 0x01, 0x60}));
}

TEST(MidiFileWriter, AbsurdMetresStayInRange)
{
    test::TempFolder temp;
    const auto file = temp.file("absurd.mid");
    // The numerator of 100000 comes out as 255 and the denominator of 2^30 as exponent 8, matching
    // the clamped tick lengths in NoteRenderingTest.
    ASSERT_TRUE(writeMidiFile(twoBarGroove(0.5, 100000, 1 << 30), file));
    EXPECT_TRUE(containsBytes(bytesOf(file), {0xFF, 0x58, 0x04, 0xFF, 0x08, 0x01, 0x60}));
    // Reading back only checks that the clamped file still parses.
    readBack(file);
}

TEST(MidiFileWriter, EmptyArrangementGetsTheDefaultBar)
{
    test::TempFolder temp;
    const auto file = temp.file("empty.mid");
    ASSERT_TRUE(writeMidiFile(DrumArrangement{}, file));
    const auto midi = readBack(file);
    std::vector<std::pair<int, int>> notes; // note, velocity
    for (const auto* holder : *midi.getTrack(0))
        if (holder->message.isNoteOn())
            notes.emplace_back(holder->message.getNoteNumber(), holder->message.getVelocity());
    // The default bar, then the closing hat over the bar's last step.
    EXPECT_EQ(notes,
              (std::vector<std::pair<int, int>>{{36, 90}, {42, 90}, {38, 90}, {42, 90}, {42, 42}}));
}

TEST(MidiFileWriter, RewritingReplacesTheOldFile)
{
    test::TempFolder temp;
    const auto file = temp.file("again.mid");
    // The writes start from a large non-MIDI file, and two writes of the same arrangement must
    // give identical bytes that begin with the MIDI header tag.
    ASSERT_TRUE(file.replaceWithText(juce::String::repeatedString("old bytes ", 5000)));
    ASSERT_TRUE(writeMidiFile(DrumArrangement{}, file));
    const auto first = bytesOf(file);
    ASSERT_TRUE(writeMidiFile(DrumArrangement{}, file));
    EXPECT_EQ(bytesOf(file), first);
    EXPECT_EQ(juce::String(static_cast<const char*>(first.getData()), 4), "MThd");
}

TEST(MidiFileWriter, UnwritablePathFails)
{
    test::TempFolder temp;
    const auto regularFile = temp.file("not-a-folder");
    ASSERT_TRUE(regularFile.replaceWithText("x"));
    // The parent is a regular file, so this path cannot be opened for writing.
    const auto target = regularFile.getChildFile("out.mid");
    EXPECT_FALSE(writeMidiFile(twoBarGroove(), target));
    EXPECT_FALSE(target.existsAsFile());
}

TEST(MidiFileWriter, AFullDiskFailsTheWriteAndLeavesNoFile)
{
    // The disk is full after 64 bytes: the file stream takes the rest into its buffer and drops
    // it when the buffer is written.
    test::TempFolder temp;
    const auto file = temp.file("full.mid");
    const auto groove = twoBarGroove();
    // The cap only bites if the encoded file is larger than it.
    ASSERT_GT(midiFileBytes(groove).getSize(), 64u);
    {
        // The cap holds only inside this block, so the check that no file remains runs after it is
        // lifted.
        const test::ScopedFileSizeLimit full(64);
        if (!full.isActive())
            GTEST_SKIP() << "no file size cap on this system";
        EXPECT_FALSE(writeMidiFile(groove, file));
    }
    EXPECT_FALSE(file.exists());
}

TEST(MidiFileWriter, TheFileHoldsTheBytesOfTheArrangement)
{
    test::TempFolder temp;
    const auto file = temp.file("groove.mid");
    ASSERT_TRUE(writeMidiFile(twoBarGroove(), file));
    // midiFileBytes must match exactly what writeMidiFile puts on disk, so byte-level checks on
    // either hold for both.
    EXPECT_EQ(bytesOf(file), midiFileBytes(twoBarGroove()));
}

} // namespace
} // namespace tambrelo
