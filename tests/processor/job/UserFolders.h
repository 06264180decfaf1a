/*
 * Gives a test its own home and temporary folders under one TempFolder by repointing HOME and
 * TMPDIR, and restores the earlier values when it is destroyed. logFile and logMessages read the
 * log that is written under that home.
 */
#pragma once

#include "tests/support/TempFolder.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace tambrelo::test
{

// Points HOME (so the log) and TMPDIR (so the processor's temporary files) at folders of this
// test, and puts them back afterwards.
class UserFolders
{
public:
    // The old values are read before setenv changes them, so the destructor can put them back.
    // XDG_CONFIG_HOME is cleared as well and is not restored.
    UserFolders() : previousHome(get("HOME")), previousTemp(get("TMPDIR"))
    {
        home().createDirectory();
        temp().createDirectory();
        ::setenv("HOME", home().getFullPathName().toRawUTF8(), 1);
        ::setenv("TMPDIR", temp().getFullPathName().toRawUTF8(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
    }

    ~UserFolders()
    {
        restore("HOME", previousHome);
        restore("TMPDIR", previousTemp);
    }

    // Copying is refused, so one set of saved values is restored only once.
    UserFolders(const UserFolders&) = delete;
    UserFolders& operator=(const UserFolders&) = delete;

    juce::File home() const { return root.file("home"); }
    juce::File temp() const { return root.file("tmp"); }
    juce::File processorTemp() const { return temp().getChildFile("QuorvalentCadrillo"); }
    juce::File logFile() const
    {
        return home().getChildFile(".config/Quorvalent/Tambrelo/quorvalent-tambrelo-vst.log");
    }

    // The log's messages, without their time stamps and version.
    juce::StringArray logMessages() const
    {
        juce::StringArray lines, messages;
        lines.addLines(logFile().loadFileAsString());
        for (const auto& line : lines)
            if (line.isNotEmpty())
                messages.add(line.fromFirstOccurrenceOf(" | v2.1.0 | ", false, false));
        return messages;
    }

private:
    static juce::String get(const char* name)
    {
        const char* value = std::getenv(name);
        return value != nullptr ? juce::String(value) : juce::String();
    }

    // A variable that was unset, or set but empty, ends up unset, since get returns an empty
    // String for both.
    static void restore(const char* name, const juce::String& value)
    {
        if (value.isNotEmpty())
            ::setenv(name, value.toRawUTF8(), 1);
        else
            ::unsetenv(name);
    }

    TempFolder root;
    juce::String previousHome, previousTemp;
};

} // namespace tambrelo::test
