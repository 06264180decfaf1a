#include "engine/analysis/RegularFile.h"

#include <windows.h>

namespace tambrelo::platform
{

std::optional<OpenedFile> openIfRegular(const juce::File& file)
{
    // Opening a named pipe does not wait, and a folder does not open without backup semantics;
    // pipes and devices (a console blocks its reader) are then told apart by the handle's type.
    const HANDLE handle = ::CreateFileW(file.getFullPathName().toWideCharPointer(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    LARGE_INTEGER size{};
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileSizeEx(handle, &size))
    {
        ::CloseHandle(handle);
        return std::nullopt;
    }
    return OpenedFile{(std::intptr_t)handle, (juce::int64)size.QuadPart};
}

int readAt(std::intptr_t handle, juce::int64 position, void* destination, int bytes)
{
    OVERLAPPED at{};
    at.Offset = (DWORD)((juce::uint64)position & 0xffffffffu);
    at.OffsetHigh = (DWORD)((juce::uint64)position >> 32);
    DWORD n = 0;
    if (!::ReadFile((HANDLE)handle, destination, (DWORD)bytes, &n, &at))
        return 0;
    return (int)n;
}

void closeFile(std::intptr_t handle)
{
    ::CloseHandle((HANDLE)handle);
}

} // namespace tambrelo::platform
