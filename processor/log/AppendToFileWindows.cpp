#include "processor/log/AppendToFile.h"

#include <windows.h>

namespace tambrelo
{

bool appendToFile(const juce::File& file, const char* bytes, size_t size)
{
    // With only FILE_APPEND_DATA every write goes to the end of the file in one step. Others may
    // append, read and replace it (the size limit's emptying) meanwhile.
    const auto pathText = file.getFullPathName();
    const HANDLE handle = ::CreateFileW(pathText.toWideCharPointer(), FILE_APPEND_DATA,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;

    DWORD written = 0;
    const bool whole = size <= MAXDWORD &&
                       ::WriteFile(handle, bytes, static_cast<DWORD>(size), &written, nullptr) &&
                       written == size;
    ::CloseHandle(handle);
    return whole;
}

} // namespace tambrelo
