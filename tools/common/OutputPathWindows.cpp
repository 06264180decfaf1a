#include "tools/common/OutputPath.h"

#include <windows.h>

#include <vector>

namespace tambrelo::tools
{
namespace
{

// The path that an open handle names, without the "\\?\" that the system puts in front.
juce::File finalPathOf(HANDLE handle, const juce::File& fallback)
{
    const DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    const DWORD length = ::GetFinalPathNameByHandleW(handle, nullptr, 0, flags);
    if (length == 0)
        return fallback;
    std::vector<wchar_t> buffer(length + 1);
    if (::GetFinalPathNameByHandleW(handle, buffer.data(), length + 1, flags) == 0)
        return fallback;
    juce::String path(buffer.data());
    if (path.startsWith("\\\\?\\UNC\\"))
        path = "\\\\" + path.substring(8);
    else if (path.startsWith("\\\\?\\"))
        path = path.substring(4);
    return juce::File(path);
}

} // namespace

OutputPath inspectOutputPath(const juce::File& path)
{
    const auto name = path.getFullPathName();
    const DWORD here = ::GetFileAttributesW(name.toWideCharPointer());
    const bool isLink = here != INVALID_FILE_ATTRIBUTES && (here & FILE_ATTRIBUTE_REPARSE_POINT);

    // Opened for no access and shared in every way, links followed: a device or pipe answers as
    // well as a file or folder.
    const HANDLE handle = ::CreateFileW(
        name.toWideCharPointer(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
    {
        if (isLink)
            return {OutputPathKind::danglingLink, path};
        // Whatever keeps the path from being opened keeps the file from being written too: that
        // failure is the write's to report.
        return {OutputPathKind::missing, path};
    }

    BY_HANDLE_FILE_INFORMATION info{};
    const bool disk = ::GetFileType(handle) == FILE_TYPE_DISK;
    const bool known = disk && ::GetFileInformationByHandle(handle, &info) != 0;
    const auto file = isLink ? finalPathOf(handle, path) : path;
    ::CloseHandle(handle);

    if (!known)
        return {OutputPathKind::otherThanAFile, file};
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return {OutputPathKind::folder, file};
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        return {OutputPathKind::readOnlyFile, file};
    return {OutputPathKind::writableFile, file};
}

void keepPermissions(const juce::File&, const juce::File&)
{
    // Replacing a file keeps its attributes and security on this system.
}

} // namespace tambrelo::tools
