#include "processor/files/PrivateFolder.h"

#include "processor/files/PosixAccounts.h"
#include "processor/files/TempFiles.h"
#include "processor/files/UserFolders.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tambrelo
{

namespace
{

constexpr mode_t ownerOnly = S_IRWXU;
// The framework's own choice when TMPDIR is unset.
constexpr const char* defaultTempFolder = "/tmp";
// The user's cache folder, where the user's own temporary folder goes when the system's will not
// do: $XDG_CACHE_HOME when it is an absolute path, else ~/.cache.
constexpr const char* cacheHomeVariable = "XDG_CACHE_HOME";
constexpr const char* cacheInHome = ".cache";
// Where a folder's access list is kept; a folder with only its mode bits has none.
constexpr const char* accessListAttribute = "system.posix_acl_access";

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

// Whether the group is the user's alone, as systems that give each user a group of their own
// make it: named after the user, with no other member. Whoever else has it as their primary
// group cannot be seen here; such a group is named after no one. Anything that cannot be read
// counts as shared.
bool isUsersOwnGroup(gid_t groupId)
{
    passwd user{};
    std::vector<char> userBytes;
    const auto byUid = [](passwd* entry, char* bytes, size_t size, passwd** found)
    { return ::getpwuid_r(::geteuid(), entry, bytes, size, found); };
    if (!lookUpAccount(byUid, user, userBytes))
        return false;

    group entry{};
    std::vector<char> groupBytes;
    const auto byGid = [groupId](group* found, char* bytes, size_t size, group** result)
    { return ::getgrgid_r(groupId, found, bytes, size, result); };
    if (!lookUpAccount(byGid, entry, groupBytes) || std::strcmp(entry.gr_name, user.pw_name) != 0)
        return false;
    for (char** member = entry.gr_mem; *member != nullptr; ++member)
        if (std::strcmp(*member, user.pw_name) != 0)
            return false;
    return true;
}

// Whether a user other than this one may write in the folder: all may, or its group may and the
// group is not the user's own, or an access list may let a named user or group (its group bits
// are then the list's mask).
bool othersCanWriteIn(const char* path, const struct stat& info)
{
    if ((info.st_mode & S_IWOTH) != 0)
        return true;
    if ((info.st_mode & S_IWGRP) == 0)
        return false;
    return ::lgetxattr(path, accessListAttribute, nullptr, 0) > 0 || !isUsersOwnGroup(info.st_gid);
}

// Whether no user but this one and root can rename or remove what the folder holds: its owner is
// one of them, and anyone else who may write in it is held back by the sticky bit.
bool keepsItsNames(const char* path, const struct stat& info)
{
    const bool trustedOwner = info.st_uid == 0 || info.st_uid == ::geteuid();
    return trustedOwner && ((info.st_mode & S_ISVTX) != 0 || !othersCanWriteIn(path, info));
}

// Whether no other user can change what `path` (absolute and free of links, as realpath gives
// it) names: every folder from the root down to it keeps its names. Nor can they make it so
// later, so what is checked here still holds when the files are opened.
bool isWayKept(const std::string& path)
{
    std::vector<std::string> way{"/"};
    for (auto slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        way.push_back(path.substr(0, slash));
    if (path != "/")
        way.push_back(path);

    for (size_t i = 0; i < way.size(); ++i)
    {
        struct stat info
        {
        };
        if (::lstat(way[i].c_str(), &info) != 0)
            return false;
        const bool last = i + 1 == way.size(); // a file there has no names to keep
        if (S_ISDIR(info.st_mode) ? !keepsItsNames(way[i].c_str(), info) : !last)
            return false;
    }
    return true;
}

// The path as the system resolves it, every link followed; empty when it cannot be.
std::string resolvedPath(const juce::File& file)
{
    char* const resolved = ::realpath(file.getFullPathName().toRawUTF8(), nullptr);
    if (resolved == nullptr)
        return {};
    std::string path(resolved);
    std::free(resolved);
    return path;
}

enum class Way
{
    kept,       // no other user can change it
    changeable, // someone else could rename or replace a folder on it
    missing     // the folder is not there and cannot be made, or is no folder: files fail there
};

struct Found
{
    Way way = Way::missing;
    juce::File folder; // as the system resolves it, when kept
};

Found judge(const std::string& path)
{
    if (!isWayKept(path))
        return {Way::changeable, {}};
    const juce::File folder(juce::String::fromUTF8(path.c_str()));
    if (!folder.isDirectory())
        return {};
    return {Way::kept, folder};
}

// The way to `folder`, which is made when missing, but only where no one else can change the
// way to it: nothing is made where others could.
Found findWay(const juce::File& folder)
{
    if (const auto path = resolvedPath(folder); !path.empty())
        return judge(path);

    auto existing = folder.getParentDirectory();
    while (resolvedPath(existing).empty() && existing != existing.getParentDirectory())
        existing = existing.getParentDirectory();
    if (const auto found = judge(resolvedPath(existing)); found.way == Way::changeable)
        return found;
    folder.createDirectory();
    if (const auto path = resolvedPath(folder); !path.empty())
        return judge(path);
    return {};
}

// Whether anyone but this user can make names in `parent`: its owner, and whoever its mode lets
// write there.
bool othersCanMakeNamesIn(const juce::File& parent)
{
    const auto pathText = parent.getFullPathName();
    const char* const path = pathText.toRawUTF8();
    struct stat info
    {
    };
    if (::stat(path, &info) != 0)
        return false; // nothing can be made there at all
    return info.st_uid != ::geteuid() || othersCanWriteIn(path, info);
}

// The user's cache folder; none where the system names no home.
juce::File userCacheFolder()
{
    if (const char* cache = std::getenv(cacheHomeVariable); cache != nullptr && *cache == '/')
        return juce::File(juce::String::fromUTF8(cache));
    const auto home = userHomeFolder();
    return home == juce::File() ? juce::File() : home.getChildFile(cacheInHome);
}

// The folder under `parent`: QuorvalentCadrillo where only the user can make names there,
// QuorvalentCadrillo-<uid> where others can but cannot rename what is not theirs (as in /tmp).
// Where they could rename or replace a folder on the way, or have taken the user's name first,
// the user's own folder in the cache folder stands in (mayStandIn), which no one else can reach.
PrivateFolder openFolderIn(const juce::File& parent, bool mayStandIn)
{
    const auto found = findWay(parent);
    const auto base = found.way == Way::kept ? found.folder : parent;
    const bool shared = othersCanMakeNamesIn(base);
    const auto folder = base.getChildFile(
        shared ? juce::String(tempFolderName) + "-" + juce::String(::geteuid()) : tempFolderName);

    juce::String refusal = "is in a folder that other users can change.";
    switch (found.way)
    {
    case Way::missing:
        return {folder, {}};
    case Way::changeable:
        break;
    case Way::kept:
    {
        const auto standing = makeFolder(folder);
        if (!shared || standing == Standing::ours || standing == Standing::absent)
            return {folder, refusalFor(standing)};
        refusal = refusalFor(standing); // taken by someone else
        break;
    }
    }

    if (const auto cache = mayStandIn ? userCacheFolder() : juce::File(); cache != juce::File())
        return openFolderIn(cache, false);
    return {folder, refusal};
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
// ours that only we can enter, or they could plant links to files of ours in it; they must not
// be able to take its name from us, nor move it or a folder above it aside between the check and
// the opening of a file in it.
PrivateFolder openPrivateFolderIn(const juce::File& parent)
{
    return openFolderIn(parent, true);
}

} // namespace tambrelo
