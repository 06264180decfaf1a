// What both tools do with whatever stands at their output path, as a careless user names it.

#include "tests/engine/analysis/WavBytes.h"
#include "tests/processor/capture/ScopedUserFolders.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/tools/ToolRun.h"
#include "tools/scan-song/DemoSong.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace tambrelo::test
{
namespace
{

namespace fs = std::filesystem;

fs::path pathOf(const juce::File& file)
{
    return fs::path(file.getFullPathName().toWideCharPointer());
}

// Each tool with its song and its output path.
struct Tool
{
    const char* name;
    std::function<juce::StringArray(const juce::File& song, const juce::File& output)> args;
};
const Tool tools[] = {
    {"tambrelo-arrange",
     [](const juce::File& song, const juce::File& output)
     {
         return juce::StringArray{TAMBRELO_ARRANGE_TOOL, song.getFullPathName(), "--out",
                                  output.getFullPathName()};
     }},
    {"tambrelo-scan-song",
     [](const juce::File& song, const juce::File& output)
     {
         return juce::StringArray{TAMBRELO_SCAN_SONG_TOOL, "--input", song.getFullPathName(),
                                  "--output", output.getFullPathName()};
     }},
};

std::string contentOf(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes.toString().toStdString();
}

bool isMidiFile(const juce::File& file)
{
    return file.existsAsFile() && contentOf(file).rfind("MThd", 0) == 0;
}

// A folder for one case: its song, and what the tool may leave beside the output.
struct Scene
{
    ScopedUserFolders folders; // the scan's log and temporary files go here
    juce::File dir = folders.tmp.getChildFile("out");
    juce::File song = folders.tmp.getChildFile("song.wav");
    juce::File output = dir.getChildFile("drums.mid");
    fs::perms perms{}; // of the earlier file at the output

    Scene()
    {
        dir.createDirectory();
        writeBytes(song, riffWave(chunk("fmt ", pcmFormat(1, 48000)) +
                                  chunk("data", toneBars(48000.0, 0.5, {0.5f, 0.5f, 0.5f, 0.5f}))));
    }

    // The names in the output's folder, hidden ones too: a tool leaves none of its own.
    juce::StringArray namesBeside() const
    {
        juce::StringArray names;
        for (const auto& entry : fs::directory_iterator(pathOf(dir)))
            names.add(juce::String::fromUTF8(entry.path().filename().u8string().c_str()));
        names.sort(false);
        return names;
    }
};

// Runs a shell-free command of the system (mkfifo, mknod); false where there is none.
bool systemCommand(const juce::StringArray& args)
{
    juce::ChildProcess command;
    return command.start(args) && command.waitForProcessToFinish(10'000) &&
           command.getExitCode() == 0;
}

// One kind of output path: how it is made (false: not on this system), and what must hold after
// a tool was given it. Refused kinds exit 2 with `refusal` in the error and stay as they were.
struct OutputKind
{
    const char* name;
    std::function<bool(Scene&)> make;
    const char* refusal; // nullptr: the tool writes the MIDI file
    std::function<void(const Scene&)> check;
};

const std::string earlier = "an earlier file, not to be lost";

std::vector<OutputKind> outputKinds()
{
    return {
        {"missing", [](Scene&) { return true; }, nullptr,
         [](const Scene& s) { EXPECT_TRUE(isMidiFile(s.output)); }},
        {"regular file",
         [](Scene& s)
         {
             // Its permissions as the user set them, kept by the new file.
             std::error_code error;
             const bool written = writeBytes(s.output, earlier);
             fs::permissions(pathOf(s.output), fs::perms::owner_read | fs::perms::owner_write,
                             error);
             s.perms = fs::status(pathOf(s.output)).permissions();
             return written && !error;
         },
         nullptr,
         [](const Scene& s)
         {
             EXPECT_TRUE(isMidiFile(s.output));
             EXPECT_EQ(fs::status(pathOf(s.output)).permissions(), s.perms);
         }},
        {"read-only file",
         [](Scene& s) { return writeBytes(s.output, earlier) && s.output.setReadOnly(true); },
         "is read-only",
         [](const Scene& s)
         {
             EXPECT_EQ(contentOf(s.output), earlier);
             s.output.setReadOnly(false);
         }},
        {"folder",
         [](Scene& s)
         { return s.output.createDirectory() && writeBytes(s.output.getChildFile("in"), earlier); },
         "is a folder",
         [](const Scene& s) { EXPECT_EQ(contentOf(s.output.getChildFile("in")), earlier); }},
        {"empty folder", [](Scene& s) { return s.output.createDirectory().wasOk(); }, "is a folder",
         [](const Scene& s) { EXPECT_TRUE(s.output.isDirectory()); }},
        {"FIFO",
         [](Scene& s) {
             return systemCommand({"mkfifo", s.output.getFullPathName()});
         },
         "is not a regular file",
         [](const Scene& s) { EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pathOf(s.output)))); }},
        {"device",
         [](Scene& s)
         {
             // A node of the null device where this user may make one (root), else the system's
             // own where this user cannot remove or replace it (no write access to its folder).
             if (systemCommand({"mknod", s.output.getFullPathName(), "c", "1", "3"}))
                 return true;
             const fs::path null("/dev/null");
             if (!fs::is_character_file(fs::symlink_status(null)) ||
                 juce::File(null.c_str()).getParentDirectory().hasWriteAccess())
                 return false;
             s.output = juce::File(null.c_str());
             return true;
         },
         "is not a regular file",
         [](const Scene& s)
         { EXPECT_TRUE(fs::is_character_file(fs::symlink_status(pathOf(s.output)))); }},
        {"device name",
         [](Scene& s)
         {
             // Where file names such as NUL name devices in every folder (Windows).
             s.output = s.dir.getChildFile("NUL");
             return s.output.exists();
         },
         "is not a regular file", [](const Scene&) {}},
        {"link to a file",
         [](Scene& s)
         {
             std::error_code error;
             fs::create_symlink("target.mid", pathOf(s.output), error);
             return !error && writeBytes(s.dir.getChildFile("target.mid"), earlier);
         },
         nullptr,
         [](const Scene& s)
         {
             // Written through: the link stays, its target has the new file.
             ASSERT_TRUE(fs::is_symlink(fs::symlink_status(pathOf(s.output))));
             EXPECT_EQ(fs::read_symlink(pathOf(s.output)), fs::path("target.mid"));
             EXPECT_TRUE(isMidiFile(s.dir.getChildFile("target.mid")));
         }},
        {"dangling link",
         [](Scene& s)
         {
             std::error_code error;
             fs::create_symlink("nowhere.mid", pathOf(s.output), error);
             return !error;
         },
         "is a link that leads to no file",
         [](const Scene& s)
         {
             EXPECT_TRUE(fs::is_symlink(fs::symlink_status(pathOf(s.output))));
             EXPECT_FALSE(s.dir.getChildFile("nowhere.mid").exists());
         }},
    };
}

TEST(ToolOutputTest, EachKindOfOutputPathIsWrittenOrRefusedAndKept)
{
    for (const auto& tool : tools)
        for (const auto& kind : outputKinds())
        {
            SCOPED_TRACE(juce::String(tool.name) + ", " + kind.name);
            Scene scene;
            if (!kind.make(scene))
            {
                std::printf("%s, %s: not on this system\n", tool.name, kind.name);
                continue;
            }
            const auto before = scene.namesBeside();
            const auto [exitCode, printed] = runTool(tool.args(scene.song, scene.output));
            if (kind.refusal == nullptr)
            {
                EXPECT_EQ(exitCode, 0u) << printed;
                EXPECT_EQ(scene.namesBeside().size(), juce::jmax(before.size(), 1));
            }
            else
            {
                EXPECT_EQ(exitCode, 2u) << printed;
                EXPECT_TRUE(printed.contains(juce::String(kind.refusal))) << printed;
                EXPECT_EQ(scene.namesBeside(), before);
            }
            kind.check(scene);
        }
}

TEST(ToolOutputTest, AnyNameTheSystemTakesIsWrittenAndALongerOneRefusedFirst)
{
    // A file's name may be 255 bytes (on Windows 255 UTF-16 units): 82 CJK characters and
    // ".mid" are 250 bytes, 251 letters and ".mid" 255. One more is refused with the reason,
    // before the song is read.
    juce::String cjk, letters;
    for (int i = 0; i < 82; ++i)
        cjk += juce::String(juce::CharPointer_UTF8("\xe9\xbc\x93"));
    for (int i = 0; i < 251; ++i)
        letters += "a";
    struct Case
    {
        juce::String name;
        bool written;
    };
    const Case cases[] = {
        {cjk + ".mid", true}, {letters + ".mid", true}, {letters + "a.mid", false}};
    for (const auto& tool : tools)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(tool.name) + ", " + juce::String(c.name.getNumBytesAsUTF8()) +
                         " bytes");
            Scene scene;
            const auto output = scene.dir.getChildFile(c.name);
            const auto [exitCode, printed] = runTool(tool.args(scene.song, output));
            if (c.written)
            {
                EXPECT_EQ(exitCode, 0u) << printed;
                EXPECT_TRUE(isMidiFile(output)) << printed;
                EXPECT_EQ(scene.namesBeside(), juce::StringArray{c.name});
            }
            else
            {
                EXPECT_EQ(exitCode, 2u) << printed;
                EXPECT_TRUE(printed.contains("has a name too long for its folder")) << printed;
                EXPECT_FALSE(printed.contains("Song:")) << printed;
                EXPECT_TRUE(scene.namesBeside().isEmpty());
            }
        }
}

TEST(ToolOutputTest, AFailedWriteKeepsTheEarlierFile)
{
    // The disk is full after 16 bytes: the MIDI file cannot be written, the earlier one stays
    // whole and no part of the new one is left.
    Scene scene;
    ASSERT_TRUE(writeBytes(scene.output, earlier));
    ToolRun run;
    {
        const ScopedFileSizeLimit full(16);
        if (!full.isActive())
            GTEST_SKIP() << "no file size cap on this system";
        run = runTool(tools[0].args(scene.song, scene.output));
    }
    EXPECT_EQ(run.exitCode, 1u) << run.printed;
    EXPECT_TRUE(run.printed.contains("could not write " + scene.output.getFullPathName()))
        << run.printed;
    EXPECT_EQ(contentOf(scene.output), earlier);
    EXPECT_EQ(scene.namesBeside(), juce::StringArray{"drums.mid"});
}

// Mounts a file system of 64 KiB at $1 with one page (4 KiB) left beside an earlier X.mid, runs
// the rest of the arguments, and says what it found. Exits 77 when it may not mount.
constexpr const char* fullDiskScript = R"sh(dir=$1; shift
mount -t tmpfs -o size=64k tmpfs "$dir" || exit 77
printf %s "$EARLIER" > "$dir/X.mid"
dd if=/dev/zero of="$dir/fill" bs=4k count=14 2>/dev/null
"$@"; echo "exit=$?"
echo "earlier=$(cat "$dir/X.mid")"
echo "names=$(ls -A "$dir" | tr '\n' ' ')")sh";

TEST(ToolOutputTest, ADiskThatFillsKeepsTheEarlierFileOfEitherTool)
{
    // A real full file system, in a mount of this test's own (where it may make one: as root
    // on Linux). A song of 100 bars makes a MIDI file larger than the room left.
    Scene scene;
    const auto disk = scene.dir.getChildFile("full");
    ASSERT_TRUE(disk.createDirectory());
    const auto output = disk.getChildFile("X.mid");
    juce::StringArray inMountOfItsOwn{"unshare", "--mount", "--propagation", "private"};
    inMountOfItsOwn.addArray(juce::StringArray{"env", "EARLIER=" + juce::String(earlier), "sh",
                                               "-c", fullDiskScript, "sh", disk.getFullPathName()});
    auto probe = inMountOfItsOwn;
    probe.add("true");
    if (const auto [exitCode, printed] = runTool(probe); !printed.contains("exit=0"))
        GTEST_SKIP() << "cannot mount a file system of its own here:\n" << printed;

    const auto song = scene.folders.tmp.getChildFile("long.wav");
    constexpr double rate = 8000.0;
    ASSERT_TRUE(demo::writeStereoWav(demo::synthesiseDemoSong(rate, {120.0, 100}), rate, song));
    for (const auto& tool : tools)
    {
        auto args = inMountOfItsOwn;
        args.addArray(tool.args(song, output));
        const auto [exitCode, printed] = runTool(args);
        EXPECT_TRUE(printed.contains("exit=1")) << tool.name << "\n" << printed;
        EXPECT_TRUE(printed.contains("could not write " + output.getFullPathName())) << printed;
        EXPECT_TRUE(printed.contains("earlier=" + juce::String(earlier) + "\n")) << printed;
        EXPECT_TRUE(printed.contains("names=X.mid fill \n")) << printed;
    }
}

} // namespace
} // namespace tambrelo::test
