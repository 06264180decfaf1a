#include "tools/common/SameFile.h"

#include <windows.h>

#include <optional>
#include <tuple>

namespace tambrelo::tools
{
namespace
{

// The volume and file index that the path leads to, links followed; nothing when it cannot be
// opened. Opened for no access and shared in every way, so that an open file can be asked too.
std::optional<std::tuple<DWORD, DWORD, DWORD>> fileIdentity(const juce::File& file)
{
    const HANDLE handle =
        ::CreateFileW(file.getFullPathName().toWideCharPointer(), 0,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
    ::CloseHandle(handle);
    if (!known)
        return std::nullopt;
    return std::tuple{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

} // namespace

bool isSameExistingFile(const juce::File& a, const juce::File& b)
{
    const auto first = fileIdentity(a);
    return first && first == fileIdentity(b);
}

} // namespace tambrelo::tools
