#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tambrelo::test
{

// HOME and TMPDIR point into a fresh folder for the test, so the log and the temporary files
// land there; the previous values come back afterwards.
class ScopedUserFolders
{
public:
    ScopedUserFolders()
        : root(juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile("tambrelo_test_" + juce::Uuid().toString())),
          savedHome(read("HOME")), savedTmp(read("TMPDIR")), savedXdg(read("XDG_CONFIG_HOME"))
    {
        home = root.getChildFile("home");
        tmp = root.getChildFile("tmp");
        home.createDirectory();
        tmp.createDirectory();
        ::setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
        ::setenv("TMPDIR", tmp.getFullPathName().toRawUTF8(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
    }

    ~ScopedUserFolders()
    {
        restore("HOME", savedHome);
        restore("TMPDIR", savedTmp);
        restore("XDG_CONFIG_HOME", savedXdg);
        root.deleteRecursively();
    }

    juce::File home, tmp;
    // The processor's own temporary folder.
    juce::File captureFolder() const { return tmp.getChildFile("QuorvalentCadrillo"); }

private:
    static std::optional<std::string> read(const char* name)
    {
        if (const char* value = std::getenv(name))
            return std::string(value);
        return std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }

    juce::File root; // named by a UUID: test processes run side by side
    std::optional<std::string> savedHome, savedTmp, savedXdg;
};

} // namespace tambrelo::test
