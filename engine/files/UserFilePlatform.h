#pragma once

#include <juce_core/juce_core.h>

// What writing a user's file needs of the system. One platform file each: UserFilePosix.cpp,
// UserFileWindows.cpp.
namespace tambrelo::userfile
{

// What stands at a path, as far as writing a file there goes.
enum class PathKind
{
    missing,
    writableFile,
    readOnlyFile,
    folder,
    otherThanAFile, // a device, a pipe, a socket
    danglingLink,   // a link that leads to no file, or round in a loop
    nameTooLong,    // longer than its folder takes
    pathTooLong,    // longer than the system takes
};

struct PathInfo
{
    PathKind kind;
    juce::File file; // where a link leads; the path itself otherwise
    int length = 0;  // of the name or path that is too long, in the system's units
    int limit = 0;
};

PathInfo inspectPath(const juce::File& path);

// The units in which the system counts the length of a name ("bytes").
extern const char* const nameUnits;

enum class CreateOutcome
{
    written,
    nameTaken, // something of that name is there already: nothing was written
    failed
};

// Creates `file`, which must not exist yet, holding `bytes`, every one of them on disk; the
// system's reason in `reason` when it fails, and then no file is left.
CreateOutcome createFileWith(const juce::File& file, const juce::MemoryBlock& bytes,
                             juce::String& reason);

// Puts the bytes of a file that was written by path on disk.
bool syncFile(const juce::File& file, juce::String& reason);

// Gives `staging` the permissions of `earlier` before it takes its place, where replacing a
// file does not keep them by itself.
void keepPermissions(const juce::File& earlier, const juce::File& staging);

// `staging` takes the place of `target` in one step, whether or not target is there.
bool replaceFile(const juce::File& staging, const juce::File& target, juce::String& reason);

} // namespace tambrelo::userfile
