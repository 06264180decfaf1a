// The user's folders as the log and the save dialog find them: HOME as given, and the password
// database's home where HOME is unset, set but empty (which the framework takes as the root) or
// relative.

#include "processor/files/UserFolders.h"

#include "tests/processor/capture/ScopedUserFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <pwd.h>
#include <unistd.h>

namespace tambrelo::test
{
namespace
{

void setHome(const std::optional<std::string>& value)
{
    if (value)
        ::setenv("HOME", value->c_str(), 1);
    else
        ::unsetenv("HOME");
}

struct Folders
{
    juce::File home, applicationData, documents;

    bool operator==(const Folders& other) const
    {
        return home == other.home && applicationData == other.applicationData &&
               documents == other.documents;
    }
};

std::ostream& operator<<(std::ostream& out, const Folders& f)
{
    return out << f.home.getFullPathName() << ", " << f.applicationData.getFullPathName() << ", "
               << f.documents.getFullPathName();
}

Folders ours()
{
    return {userHomeFolder(), userApplicationDataFolder(), userDocumentsFolder()};
}

// What the framework finds with HOME naming the folder.
Folders frameworksWithHomeAt(const juce::File& home)
{
    using F = juce::File;
    setHome(home.getFullPathName().toStdString());
    return {F::getSpecialLocation(F::userHomeDirectory),
            F::getSpecialLocation(F::userApplicationDataDirectory),
            F::getSpecialLocation(F::userDocumentsDirectory)};
}

TEST(UserFolders, AnEmptyHomeCountsAsUnset)
{
    const ScopedUserFolders folders; // HOME comes back afterwards
    const auto* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    const juce::File database(juce::String(juce::CharPointer_UTF8(entry->pw_dir)));

    // A home whose directories file moves the documents and configuration folders.
    const auto given = folders.home;
    given.getChildFile("Dokumente").createDirectory();
    given.getChildFile("Einstellungen").createDirectory();
    given.getChildFile(".config").createDirectory();
    given.getChildFile(".config/user-dirs.dirs")
        .replaceWithText("# written by xdg-user-dirs-update\n"
                         "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                         "  XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                         "XDG_CONFIG_HOME=\"$HOME/Einstellungen\"\n");

    struct Case
    {
        const char* name;
        std::optional<std::string> home;
        juce::File meant;
    };
    const Case cases[] = {
        {"given", given.getFullPathName().toStdString(), given},
        {"given with a trailing slash", given.getFullPathName().toStdString() + "/", given},
        {"set but empty", std::string(), database},
        {"relative, which names no folder", std::string("relative/home"), database},
        {"unset", std::nullopt, database},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        setHome(c.home);
        const auto found = ours();
        EXPECT_EQ(found, frameworksWithHomeAt(c.meant));
        EXPECT_NE(found.applicationData, juce::File("/.config"));
        EXPECT_NE(found.documents, juce::File("/Documents"));
    }

    setHome(given.getFullPathName().toStdString());
    EXPECT_EQ(userDocumentsFolder(), given.getChildFile("Dokumente"));
    EXPECT_EQ(userApplicationDataFolder(), given.getChildFile("Einstellungen"));

    // A line naming a folder that is not there falls back to the usual one.
    given.getChildFile("Dokumente").deleteRecursively();
    EXPECT_EQ(userDocumentsFolder(), given.getChildFile("Documents"));
}

} // namespace
} // namespace tambrelo::test
