#include "tests/support/UserFolders.h"

#include <windows.h>

#include <optional>
#include <string>

namespace tambrelo::test
{

namespace
{

std::optional<std::wstring> read(const wchar_t* name)
{
    const auto size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return std::nullopt;
    std::wstring value(size, L'\0');
    value.resize(::GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

void write(const wchar_t* name, const std::optional<std::wstring>& value)
{
    ::SetEnvironmentVariableW(name, value ? value->c_str() : nullptr);
}

void write(const wchar_t* name, const juce::File& folder)
{
    write(name, std::wstring(folder.getFullPathName().toWideCharPointer()));
}

// Where the plug-in writes its log. Windows takes the roaming application-data folder from the
// user's profile, not from this process's environment, so it cannot be moved for one test: the
// log there is set aside instead and put back afterwards. Test programs that write the log must
// therefore not run side by side (the test CMake files lock them against each other).
juce::File userLogFile()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("Quorvalent/Tambrelo/quorvalent-tambrelo-vst.log");
}

juce::File setAsideCopyOf(const juce::File& log)
{
    return log.getSiblingFile(log.getFileName() + ".before-test");
}

} // namespace

// GetTempPath reads TMP, then TEMP.
struct UserFolderRedirect::Saved
{
    std::optional<std::wstring> tmp = read(L"TMP"), temp = read(L"TEMP");
};

UserFolderRedirect::UserFolderRedirect(const juce::File& /*home*/, const juce::File& tmp)
    : saved(std::make_unique<Saved>())
{
    pointTemporaryFolderAt(tmp);
    const auto log = userLogFile();
    if (log.existsAsFile())
        log.moveFileTo(setAsideCopyOf(log));
}

UserFolderRedirect::~UserFolderRedirect()
{
    write(L"TMP", saved->tmp);
    write(L"TEMP", saved->temp);
    const auto log = userLogFile();
    log.deleteFile();
    if (setAsideCopyOf(log).existsAsFile())
        setAsideCopyOf(log).moveFileTo(log);
}

void pointTemporaryFolderAt(const juce::File& folder)
{
    write(L"TMP", folder);
    write(L"TEMP", folder);
}

} // namespace tambrelo::test
