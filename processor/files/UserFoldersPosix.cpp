#include "processor/files/UserFolders.h"

#include "processor/files/PosixAccounts.h"

#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace tambrelo
{

namespace
{

// Only an absolute path names a folder: the framework would take any other from the working
// folder, and an empty one as the root.
juce::File folderAt(const char* path)
{
    if (path == nullptr || *path != '/')
        return {};
    return juce::File(juce::String(juce::CharPointer_UTF8(path)));
}

juce::File passwordDatabaseHome()
{
    passwd entry{};
    std::vector<char> bytes;
    const auto byUid = [](passwd* found, char* buffer, size_t size, passwd** result)
    { return ::getpwuid_r(::getuid(), found, buffer, size, result); };
    return lookUpAccount(byUid, entry, bytes) ? folderAt(entry.pw_dir) : juce::File();
}

// As the framework resolves an XDG folder, from this home: the first line "<key>=..." of
// ~/.config/user-dirs.dirs that names an existing folder ($HOME standing for the home folder),
// else `fallback` below the home folder.
juce::File xdgFolder(const char* key, const char* fallback)
{
    const auto home = userHomeFolder();
    if (home == juce::File())
        return {};

    juce::StringArray lines;
    home.getChildFile(".config/user-dirs.dirs").readLines(lines);
    for (const auto& text : lines)
    {
        const auto line = text.trimStart();
        if (!line.startsWith(key))
            continue;
        const juce::File folder(line.replace("$HOME", home.getFullPathName())
                                    .fromFirstOccurrenceOf("=", false, false)
                                    .trim()
                                    .unquoted());
        if (folder.isDirectory())
            return folder;
    }
    return home.getChildFile(fallback);
}

} // namespace

juce::File userHomeFolder()
{
    if (const auto home = folderAt(std::getenv("HOME")); home != juce::File())
        return home;
    return passwordDatabaseHome();
}

juce::File userApplicationDataFolder()
{
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

juce::File userDocumentsFolder()
{
    return xdgFolder("XDG_DOCUMENTS_DIR", "Documents");
}

} // namespace tambrelo
