/*
 * Windows side of user-file writing, where names and paths are counted in UTF-16 units.
 * inspectPath opens a handle with no access rights to classify what is there and to resolve links.
 * createFileWith uses CREATE_NEW so that an existing name reads as taken, then writes, flushes and
 * checks the size, deleting the file on any failure. replaceFile prefers ReplaceFileW, which keeps
 * the earlier file's attributes, and falls back to MoveFileExW when there is no earlier file.
 */
#include "engine/files/UserFilePlatform.h"

#include <windows.h>

#include <vector>

namespace tambrelo::userfile
{
namespace
{
// The longest name NTFS and FAT take, in UTF-16 units.
constexpr int nameLimit = 255;

// FormatMessageW allocates the text, which LocalFree releases. Without text the reason reads
// "system error N". The trailing period is trimmed because the reason is placed mid-sentence by
// its callers.
juce::String systemReason(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    juce::String reason = length > 0 ? juce::String(text, (size_t)length).trim()
                                     : "system error " + juce::String((juce::int64)error);
    if (text != nullptr)
        ::LocalFree(text);
    return reason.trimCharactersAtEnd(".");
}

// The path that an open handle names, without the "\\?\" that the system puts in front.
juce::File finalPathOf(HANDLE handle, const juce::File& fallback)
{
    const DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    // Called with no buffer, it returns the size needed, which sizes the second call.
    const DWORD length = ::GetFinalPathNameByHandleW(handle, nullptr, 0, flags);
    if (length == 0)
        return fallback;
    std::vector<wchar_t> buffer(length + 1);
    if (::GetFinalPathNameByHandleW(handle, buffer.data(), length + 1, flags) == 0)
        return fallback;
    juce::String path(buffer.data());
    // Example: "\\?\UNC\server\share\f" becomes "\\server\share\f", and "\\?\C:\x" becomes "C:\x";
    // 8 and 4 are the lengths of those prefixes.
    if (path.startsWith("\\\\?\\UNC\\"))
        path = "\\\\" + path.substring(8);
    else if (path.startsWith("\\\\?\\"))
        path = path.substring(4);
    return juce::File(path);
}

int utf16Length(const juce::String& text)
{
    // Bytes as UTF-16 over two bytes per unit, so a character outside the basic plane counts as 2.
    return (int)(juce::CharPointer_UTF16::getBytesRequiredFor(text.getCharPointer()) /
                 sizeof(juce::CharPointer_UTF16::CharType));
}

// Writes all of `bytes`, going on after a short write: the next write says why it stops.
bool writeAll(HANDLE handle, const juce::MemoryBlock& bytes, juce::String& reason)
{
    // 1 MiB pieces keep each WriteFile length within a DWORD, even for blocks over 4 GiB.
    constexpr size_t chunk = 1 << 20;
    const auto* data = static_cast<const char*>(bytes.getData());
    size_t left = bytes.getSize();
    while (left > 0)
    {
        DWORD written = 0;
        // A call that succeeds but writes nothing is also a failure. Without an error code it is
        // reported as a full disk.
        if (!::WriteFile(handle, data, (DWORD)juce::jmin(left, chunk), &written, nullptr) ||
            written == 0)
        {
            const DWORD error = ::GetLastError();
            reason = systemReason(error != ERROR_SUCCESS ? error : ERROR_DISK_FULL);
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}
} // namespace

const char* const nameUnits = "characters";

PathInfo inspectPath(const juce::File& path)
{
    const auto name = path.getFullPathName();
    // The last error is saved here, before CreateFileW overwrites it. The reparse-point bit marks
    // a link.
    const DWORD here = ::GetFileAttributesW(name.toWideCharPointer());
    const DWORD lookError = here == INVALID_FILE_ATTRIBUTES ? ::GetLastError() : ERROR_SUCCESS;
    const bool isLink = here != INVALID_FILE_ATTRIBUTES && (here & FILE_ATTRIBUTE_REPARSE_POINT);

    // Opened for no access and shared in every way, links followed: a device or pipe answers as
    // well as a file or folder.
    const HANDLE handle = ::CreateFileW(
        name.toWideCharPointer(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
    {
        // A link that cannot be opened is reported as leading nowhere.
        if (isLink)
            return {PathKind::danglingLink, path};
        // The name is checked before the path, as on POSIX, and lengths are in UTF-16 units.
        const int length = utf16Length(path.getFileName());
        if (length > nameLimit)
            return {PathKind::nameTooLong, path, length, nameLimit};
        if (lookError == ERROR_FILENAME_EXCED_RANGE)
            return {PathKind::pathTooLong, path, utf16Length(name), MAX_PATH - 1};
        // Whatever else keeps the path from being opened keeps the file from being written too:
        // that failure is the write's to report.
        return {PathKind::missing, path};
    }

    BY_HANDLE_FILE_INFORMATION info{};
    // Only disk files give file information; pipes, consoles and devices end up as otherThanAFile.
    const bool disk = ::GetFileType(handle) == FILE_TYPE_DISK;
    const bool known = disk && ::GetFileInformationByHandle(handle, &info) != 0;
    // The final path is asked for only when the path is a link; otherwise the path itself is the
    // file.
    const auto file = isLink ? finalPathOf(handle, path) : path;
    ::CloseHandle(handle);

    if (!known)
        return {PathKind::otherThanAFile, file};
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return {PathKind::folder, file};
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        return {PathKind::readOnlyFile, file};
    return {PathKind::writableFile, file};
}

CreateOutcome createFileWith(const juce::File& file, const juce::MemoryBlock& bytes,
                             juce::String& reason)
{
    const auto name = file.getFullPathName();
    // Share mode 0 keeps the new file to this handle until it is closed.
    const HANDLE handle = ::CreateFileW(name.toWideCharPointer(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
    {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
            return CreateOutcome::nameTaken;
        reason = systemReason(error);
        return CreateOutcome::failed;
    }

    // Same order as on POSIX: write, flush, size check, close. The first failure's reason is kept.
    bool whole = writeAll(handle, bytes, reason);
    if (whole && !::FlushFileBuffers(handle))
    {
        reason = systemReason(::GetLastError());
        whole = false;
    }
    LARGE_INTEGER size{};
    if (whole && (!::GetFileSizeEx(handle, &size) || size.QuadPart != (LONGLONG)bytes.getSize()))
    {
        reason = "the file on disk is not the size written";
        whole = false;
    }
    if (!::CloseHandle(handle) && whole)
    {
        reason = systemReason(::GetLastError());
        whole = false;
    }
    // Removes the partly written file, so failed leaves nothing behind.
    if (!whole)
        ::DeleteFileW(name.toWideCharPointer());
    return whole ? CreateOutcome::written : CreateOutcome::failed;
}

bool syncFile(const juce::File& file, juce::String& reason)
{
    // Opened for writing because FlushFileBuffers requires write access.
    const HANDLE handle =
        ::CreateFileW(file.getFullPathName().toWideCharPointer(), GENERIC_WRITE, FILE_SHARE_READ,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool synced = handle != INVALID_HANDLE_VALUE && ::FlushFileBuffers(handle);
    if (!synced)
        reason = systemReason(::GetLastError());
    if (handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(handle);
    return synced;
}

void keepPermissions(const juce::File&, const juce::File&)
{
    // Replacing a file keeps its attributes and security on this system.
}

bool replaceFile(const juce::File& staging, const juce::File& target, juce::String& reason)
{
    const auto* from = staging.getFullPathName().toWideCharPointer();
    const auto* to = target.getFullPathName().toWideCharPointer();
    // ReplaceFileW keeps the earlier file's attributes and security; a missing target is moved to.
    if (::ReplaceFileW(to, from, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return true;
    DWORD error = ::GetLastError();
    // Only a missing target falls back to a move. MOVEFILE_WRITE_THROUGH returns once the move is
    // on disk.
    if (error == ERROR_FILE_NOT_FOUND &&
        ::MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // When the fallback move also fails, its error replaces the one from ReplaceFileW.
    if (error == ERROR_FILE_NOT_FOUND)
        error = ::GetLastError();
    reason = systemReason(error);
    return false;
}

} // namespace tambrelo::userfile
