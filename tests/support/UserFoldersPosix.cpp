/*
 * Saves HOME, TMPDIR and XDG_CONFIG_HOME, points the first two at the test's folders and unsets
 * the third, then puts each back when the redirect ends. A variable that was unset before is unset
 * again rather than set empty, so read keeps "absent" apart from an empty value.
 */
#include "tests/support/UserFolders.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace tambrelo::test
{

namespace
{

std::optional<std::string> read(const char* name)
{
    if (const char* value = std::getenv(name))
        return std::string(value);
    return std::nullopt;
}

void restore(const char* name, const std::optional<std::string>& value)
{
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

} // namespace

// The log goes under $XDG_CONFIG_HOME or else $HOME/.config, temporary files under $TMPDIR.
struct UserFolderRedirect::Saved
{
    // Built in the constructor's initialiser, before any setenv, so it holds the values from
    // before the redirect.
    std::optional<std::string> home = read("HOME"), tmp = read("TMPDIR"),
                               xdg = read("XDG_CONFIG_HOME");
};

UserFolderRedirect::UserFolderRedirect(const juce::File& home, const juce::File& tmp)
    : saved(std::make_unique<Saved>())
{
    ::setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv("TMPDIR", tmp.getFullPathName().toRawUTF8(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
}

UserFolderRedirect::~UserFolderRedirect()
{
    restore("HOME", saved->home);
    restore("TMPDIR", saved->tmp);
    restore("XDG_CONFIG_HOME", saved->xdg);
}

// Sets TMPDIR only; a live redirect's destructor still restores the value saved when it began.
void pointTemporaryFolderAt(const juce::File& folder)
{
    ::setenv("TMPDIR", folder.getFullPathName().toRawUTF8(), 1);
}

} // namespace tambrelo::test
