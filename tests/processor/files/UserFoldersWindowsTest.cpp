// The user's folders as the log and the save dialog find them: the shell's, which an empty
// APPDATA or USERPROFILE in the environment does not move.

#include "processor/files/UserFolders.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

namespace tambrelo::test
{
namespace
{

// Sets a variable of this process's environment while it lives.
class ScopedVariable
{
public:
    ScopedVariable(const wchar_t* variableName, const wchar_t* value) : name(variableName)
    {
        if (const auto size = ::GetEnvironmentVariableW(name, nullptr, 0); size > 0)
        {
            std::wstring text(size, L'\0');
            text.resize(::GetEnvironmentVariableW(name, text.data(), size));
            previous = text;
        }
        ::SetEnvironmentVariableW(name, value);
    }
    ~ScopedVariable() { ::SetEnvironmentVariableW(name, previous ? previous->c_str() : nullptr); }

    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const wchar_t* name;
    std::optional<std::wstring> previous;
};

TEST(UserFolders, EmptyProfileVariablesMoveNoFolder)
{
    const juce::File before[] = {userHomeFolder(), userApplicationDataFolder(),
                                 userDocumentsFolder()};
    for (const auto& folder : before)
        EXPECT_TRUE(folder.isDirectory()) << folder.getFullPathName();
    EXPECT_EQ(before[1].getFileName(), "Roaming");

    const ScopedVariable appData(L"APPDATA", L"");
    const ScopedVariable profile(L"USERPROFILE", L"");
    EXPECT_EQ(userHomeFolder(), before[0]);
    EXPECT_EQ(userApplicationDataFolder(), before[1]);
    EXPECT_EQ(userDocumentsFolder(), before[2]);
}

} // namespace
} // namespace tambrelo::test
