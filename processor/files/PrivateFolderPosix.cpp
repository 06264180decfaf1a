#include "processor/files/PrivateFolder.h"

#include "processor/files/TempFiles.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tambrelo
{

namespace
{

constexpr mode_t ownerOnly = S_IRWXU;
// The framework's own choice when TMPDIR is unset.
constexpr const char* defaultTempFolder = "/tmp";
// mkdtemp's pattern: six characters it replaces with a name no one can guess.
constexpr const char* randomSuffix = "-XXXXXX";

enum class Standing
{
    ours,       // a real folder of this user's, private now
    absent,     // nothing there, or it cannot be looked at
    notAFolder, // a file or another kind of entry
    link,
    foreign,   // a folder of another user's
    notPrivate // ours, but others could enter it and that could not be changed
};

Standing standingOf(const juce::String& pathText)
{
    const char* const path = pathText.toRawUTF8();
    struct stat info
    {
    };
    if (::lstat(path, &info) != 0)
        return Standing::absent;
    if (S_ISLNK(info.st_mode))
        return Standing::link;
    if (!S_ISDIR(info.st_mode))
        return Standing::notAFolder;
    if (info.st_uid != ::geteuid())
        return Standing::foreign;
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(path, ownerOnly) != 0)
        return Standing::notPrivate;
    return Standing::ours;
}

Standing makeFolder(const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    if (::mkdir(path.toRawUTF8(), ownerOnly) != 0 && errno != EEXIST)
        return Standing::absent;
    return standingOf(path);
}

juce::String refusalFor(Standing standing)
{
    switch (standing)
    {
    case Standing::link:
        return "is a symbolic link.";
    case Standing::foreign:
        return "belongs to another user.";
    case Standing::notPrivate:
        return "could not be made private.";
    case Standing::ours:
    case Standing::absent:
    case Standing::notAFolder: // in the way like an unmakeable folder: files in it fail to open
        break;
    }
    return {};
}

// Whether anyone but this user can make names in `parent`: its owner, and whoever its mode lets
// write there. A group-writable folder of the user's own group (a private group, as most
// systems give each user) is the user's alone.
bool othersCanMakeNamesIn(const juce::File& parent)
{
    struct stat info
    {
    };
    if (::stat(parent.getFullPathName().toRawUTF8(), &info) != 0)
        return false; // nothing can be made there at all
    return info.st_uid != ::geteuid() || (info.st_mode & S_IWOTH) != 0 ||
           ((info.st_mode & S_IWGRP) != 0 && info.st_gid != ::getegid());
}

// A folder of this user's made earlier beside a taken name (`stem` + randomSuffix), the first
// in name order; an empty File when there is none.
juce::File earlierFolderBeside(const juce::File& parent, const juce::String& stem)
{
    auto found = parent.findChildFiles(juce::File::findDirectories, false, stem + "-*");
    found.sort();
    for (const auto& folder : found)
        if (standingOf(folder.getFullPathName()) == Standing::ours)
            return folder;
    return {};
}

// The user's own folder in a folder that others can make names in: QuorvalentCadrillo-<uid>.
// Anyone can make that name first (a folder, a file or a link of theirs); the user's files then
// go to a folder beside it whose name no one can guess, made once and found again afterwards.
PrivateFolder openUsersFolderIn(const juce::File& parent)
{
    const auto stem = juce::String(tempFolderName) + "-" + juce::String(::geteuid());
    const auto own = parent.getChildFile(stem);
    const auto standing = makeFolder(own);
    if (standing == Standing::ours || standing == Standing::absent)
        return {own, {}};

    if (const auto earlier = earlierFolderBeside(parent, stem); earlier != juce::File())
        return {earlier, {}};
    std::string pattern((own.getFullPathName() + randomSuffix).toRawUTF8());
    if (::mkdtemp(pattern.data()) != nullptr)
        return {juce::File(juce::String::fromUTF8(pattern.c_str())), {}};
    return {own, refusalFor(standing)};
}

} // namespace

juce::File systemTempFolder()
{
    const char* const tmpdir = std::getenv("TMPDIR");
    if (tmpdir != nullptr && *tmpdir == '\0')
        return juce::File(defaultTempFolder);
    return juce::File::getSpecialLocation(juce::File::tempDirectory);
}

// Other users can make names in a shared temporary folder: our folder must be a real folder of
// ours that only we can enter, or they could plant links to files of ours in it, and they must
// not be able to take its name from us.
PrivateFolder openPrivateFolderIn(const juce::File& parent)
{
    if (othersCanMakeNamesIn(parent))
        return openUsersFolderIn(parent);
    const auto folder = parent.getChildFile(tempFolderName);
    return {folder, refusalFor(makeFolder(folder))};
}

} // namespace tambrelo
