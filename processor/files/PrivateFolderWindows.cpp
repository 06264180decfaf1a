#include "processor/files/PrivateFolder.h"

#include "processor/files/TempFiles.h"

#include <windows.h>

#include <aclapi.h>

#include <memory>

namespace tambrelo
{

namespace
{

struct HandleCloser
{
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};

struct LocalFreer
{
    void operator()(void* memory) const { ::LocalFree(memory); }
};

// A token detail of variable size (TokenUser, TokenOwner), or null when it cannot be read.
std::unique_ptr<char[]> readToken(HANDLE token, TOKEN_INFORMATION_CLASS what)
{
    DWORD size = 0;
    ::GetTokenInformation(token, what, nullptr, 0, &size);
    if (size == 0)
        return {};
    auto buffer = std::make_unique<char[]>(size);
    if (!::GetTokenInformation(token, what, buffer.get(), size, &size))
        return {};
    return buffer;
}

// Whether the folder's owner is this process's user, or the owner the process's token gives
// new objects (the Administrators group for an elevated host): either way the folder is ours.
// Anything that cannot be read counts as not ours.
bool isOwnedByThisUser(const wchar_t* path)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(path, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                                nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    const std::unique_ptr<void, LocalFreer> descriptorOwner(descriptor);

    HANDLE rawToken = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &rawToken))
        return false;
    const std::unique_ptr<void, HandleCloser> token(rawToken);

    const auto user = readToken(rawToken, TokenUser);
    if (user != nullptr && ::EqualSid(owner, reinterpret_cast<TOKEN_USER*>(user.get())->User.Sid))
        return true;
    const auto defaultOwner = readToken(rawToken, TokenOwner);
    return defaultOwner != nullptr &&
           ::EqualSid(owner, reinterpret_cast<TOKEN_OWNER*>(defaultOwner.get())->Owner);
}

// The user's own temporary folder is private already, but TMP may name a shared one, where
// another user could have made our folder first, or made it a link (symbolic link or junction)
// to somewhere of their choosing.
juce::String makePrivateFolder(const juce::File& folder)
{
    const auto pathText = folder.getFullPathName();
    const wchar_t* const path = pathText.toWideCharPointer();
    if (!::CreateDirectoryW(path, nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return {};

    // The attributes of the name itself: a reparse point is not followed here.
    const auto attributes = ::GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return {};
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return "is a symbolic link or junction.";
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return {}; // in the way like an unmakeable folder: files in it fail to open
    if (!isOwnedByThisUser(path))
        return "belongs to another user.";
    return {};
}

} // namespace

// GetTempPath (TMP, else TEMP, else the profile or Windows folder): never an empty path.
juce::File systemTempFolder()
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory);
}

// %TEMP% is the user's own, so the folder keeps its one name there.
PrivateFolder openPrivateFolderIn(const juce::File& parent)
{
    parent.createDirectory();
    const auto folder = parent.getChildFile(tempFolderName);
    return {folder, makePrivateFolder(folder)};
}

} // namespace tambrelo
