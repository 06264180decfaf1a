#pragma once

// Folders of other users, folder modes and the environment, for the POSIX tests of the
// temporary folder. Only root can give a folder away or take on another group: the cases that
// need it are skipped for other users.

#include "tests/support/TempFolder.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tambrelo::test
{

// Another user and group.
constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

inline mode_t permissionsOf(const juce::File& file)
{
    struct stat info
    {
    };
    EXPECT_EQ(::lstat(file.getFullPathName().toRawUTF8(), &info), 0);
    return info.st_mode & 0777;
}

inline bool giveAway(const juce::File& file, uid_t user, gid_t group)
{
    return ::lchown(file.getFullPathName().toRawUTF8(), user, group) == 0;
}

inline void setPermissions(const juce::File& folder, mode_t mode)
{
    ASSERT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), mode), 0);
}

inline juce::String usersFolderName()
{
    return "QuorvalentCadrillo-" + juce::String(::geteuid());
}

// Whether the process's primary group is the user's alone, as systems that give each user a
// group of their own make it: named after the user, with no other member.
inline bool primaryGroupIsUsersOwn()
{
    const passwd* const user = ::getpwuid(::geteuid());
    const group* const primary = ::getgrgid(::getegid());
    if (user == nullptr || primary == nullptr)
        return false;
    const std::string name = user->pw_name;
    if (name != primary->gr_name)
        return false;
    for (char** member = primary->gr_mem; *member != nullptr; ++member)
        if (name != *member)
            return false;
    return true;
}

// A folder every user can make names in, as /tmp is.
inline juce::File sharedFolderIn(const TempFolder& scratch)
{
    const auto shared = scratch.file("shared");
    EXPECT_TRUE(shared.createDirectory());
    setPermissions(shared, 01777);
    return shared;
}

// An environment variable as given (unset for nullopt) while this lives, then as it was.
class ScopedVariable
{
public:
    ScopedVariable(const char* variable, const std::optional<std::string>& value) : name(variable)
    {
        if (const char* current = std::getenv(name))
            saved = current;
        set(value);
    }
    ScopedVariable(const char* variable, const juce::File& folder)
        : ScopedVariable(variable, folder.getFullPathName().toStdString())
    {
    }
    ~ScopedVariable() { set(saved); }

    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void set(const std::optional<std::string>& value) const
    {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }

    const char* name;
    std::optional<std::string> saved;
};

// The process acts with another effective group while this lives (root only), as a user whose
// primary group that is.
class ScopedEffectiveGroup
{
public:
    explicit ScopedEffectiveGroup(gid_t group) : saved(::getegid())
    {
        taken = ::setegid(group) == 0;
    }
    ~ScopedEffectiveGroup()
    {
        if (taken)
        {
            EXPECT_EQ(::setegid(saved), 0);
        }
    }

    ScopedEffectiveGroup(const ScopedEffectiveGroup&) = delete;
    ScopedEffectiveGroup& operator=(const ScopedEffectiveGroup&) = delete;

    bool wasTaken() const { return taken; }

private:
    gid_t saved;
    bool taken = false;
};

// A fresh folder for one case that also holds the user's cache folder ($XDG_CACHE_HOME while
// this lives), where the user's own temporary folder goes when it stands in for another.
class FolderWithCache : public TempFolder
{
public:
    juce::File cache() const { return file("cache"); }
    juce::File standIn() const { return cache().getChildFile("QuorvalentCadrillo"); }

private:
    ScopedVariable cacheHome{"XDG_CACHE_HOME", cache()};
};

} // namespace tambrelo::test
