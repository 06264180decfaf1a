/*
 * Creates the file only when its name is free, in one call to the system, and sorts a refusal into
 * a name already taken or any other failure.
 */
#include "processor/files/NewFile.h"

#include <windows.h>

namespace tambrelo
{

NewFileOutcome createNewFile(const juce::File& file)
{
    const auto pathText = file.getFullPathName();
    const wchar_t* const path = pathText.toWideCharPointer();
    // CREATE_NEW fails rather than open or replace anything already there.
    const HANDLE handle =
        ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE)
    {
        ::CloseHandle(handle);
        return NewFileOutcome::created;
    }

    // Read before any other system call can replace it.
    const auto error = ::GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
        return NewFileOutcome::taken;
    // A folder of that name, or a file being deleted, answers "access denied".
    if (error == ERROR_ACCESS_DENIED && ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES)
        return NewFileOutcome::taken;
    return NewFileOutcome::failed;
}

} // namespace tambrelo
