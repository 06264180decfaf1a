/*
 * POSIX side of user-file writing. inspectPath classifies a path with lstat, realpath, stat and
 * access. createFileWith creates the file exclusively, writes it whole, fsyncs it and checks its
 * size, unlinking it on any failure. replaceFile is a rename. Because the staging file sits beside
 * its target in the same folder, that rename swaps the files in one step.
 */
#include "engine/files/UserFilePlatform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tambrelo::userfile
{
namespace
{
// A new file gets what the framework's file stream gives one.
constexpr mode_t newFileMode = 0644;

// The C library's text for errno, as UTF-8.
juce::String systemReason(int error)
{
    return juce::String::fromUTF8(std::strerror(error));
}

// The longest name that the folder of `path` takes, asked of its nearest folder that exists.
int nameLimitFor(const juce::File& path)
{
    // Walks up the parents until pathconf answers. Example: for /a/b/c/name with b and c missing,
    // c and b fail with ENOENT and /a gives the limit. Any other error, or reaching the root,
    // falls back to NAME_MAX.
    for (auto folder = path.getParentDirectory();; folder = folder.getParentDirectory())
    {
        errno = 0;
        // errno is cleared first so that -1 with no error (no limit) is told apart from a missing
        // folder; both end in NAME_MAX.
        const long limit = ::pathconf(folder.getFullPathName().toRawUTF8(), _PC_NAME_MAX);
        if (limit > 0)
            return (int)juce::jmin(limit, (long)INT_MAX);
        if (errno != ENOENT || folder.isRoot())
            return NAME_MAX;
    }
}

// Writes all of `bytes`, going on after a short write: the next write says why it stops.
bool writeAll(int fd, const juce::MemoryBlock& bytes, juce::String& reason)
{
    const auto* data = static_cast<const char*>(bytes.getData());
    size_t left = bytes.getSize();
    while (left > 0)
    {
        // A write interrupted by a signal is retried. A write of zero bytes is reported as ENOSPC.
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            reason = systemReason(n < 0 ? errno : ENOSPC);
            return false;
        }
        data += n;
        left -= (size_t)n;
    }
    return true;
}
} // namespace

const char* const nameUnits = "bytes";

PathInfo inspectPath(const juce::File& path)
{
    const auto name = path.getFullPathName();
    struct stat here
    {
    };
    // lstat, so a link is seen as the link itself rather than its target.
    if (::lstat(name.toRawUTF8(), &here) != 0)
    {
        const int error = errno;
        const int nameLength = (int)path.getFileName().getNumBytesAsUTF8();
        const int nameLimit = nameLimitFor(path);
        // The name length is checked before the error, so a too-long name is reported as such even
        // when lstat failed for another reason.
        if (nameLength > nameLimit)
            return {PathKind::nameTooLong, path, nameLength, nameLimit};
        if (error == ENAMETOOLONG)
            return {PathKind::pathTooLong, path, (int)name.getNumBytesAsUTF8(), PATH_MAX - 1};
        // Whatever else keeps the path from being looked at (a missing folder, a file in place
        // of one) keeps the file from being written too: that failure is the write's to report.
        return {PathKind::missing, path};
    }

    auto file = path;
    struct stat target = here;
    if (S_ISLNK(here.st_mode))
    {
        // realpath allocates its result with malloc, so the pointer is freed with free.
        const std::unique_ptr<char, decltype(&std::free)> resolved(
            ::realpath(name.toRawUTF8(), nullptr), &std::free);
        // realpath or stat fails for a link to nothing or a loop of links.
        if (resolved == nullptr || ::stat(resolved.get(), &target) != 0)
            return {PathKind::danglingLink, path};
        // The resolved absolute path becomes the file written, so the link itself stays a link.
        file = juce::File(juce::String::fromUTF8(resolved.get()));
    }

    if (S_ISDIR(target.st_mode))
        return {PathKind::folder, file};
    if (!S_ISREG(target.st_mode))
        return {PathKind::otherThanAFile, file};
    // The mode bits as well: for root, access() calls every file writable.
    constexpr mode_t anyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
    // Example: a file of mode 0444 reads as read-only even for root, where access alone would say
    // writable.
    const bool writable =
        (target.st_mode & anyWrite) != 0 && ::access(file.getFullPathName().toRawUTF8(), W_OK) == 0;
    return {writable ? PathKind::writableFile : PathKind::readOnlyFile, file};
}

CreateOutcome createFileWith(const juce::File& file, const juce::MemoryBlock& bytes,
                             juce::String& reason)
{
    const auto name = file.getFullPathName();
    // O_EXCL makes EEXIST the sign that the name is taken; the new file gets mode 0644 minus the
    // umask.
    const int fd =
        ::open(name.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, newFileMode);
    if (fd < 0)
    {
        if (errno == EEXIST)
            return CreateOutcome::nameTaken;
        reason = systemReason(errno);
        return CreateOutcome::failed;
    }

    struct stat written
    {
    };
    // Each later step runs only while whole holds, so the first failure's reason is the one kept.
    bool whole = writeAll(fd, bytes, reason);
    if (whole && ::fsync(fd) != 0)
    {
        reason = systemReason(errno);
        whole = false;
    }
    if (whole && (::fstat(fd, &written) != 0 || written.st_size != (off_t)bytes.getSize()))
    {
        reason = "the file on disk is not the size written";
        whole = false;
    }
    // A close error counts only when everything before it succeeded. The fd is closed either way.
    if (::close(fd) != 0 && whole)
    {
        reason = systemReason(errno);
        whole = false;
    }
    // Removes the partly written file, so failed leaves nothing behind.
    if (!whole)
        ::unlink(name.toRawUTF8());
    return whole ? CreateOutcome::written : CreateOutcome::failed;
}

bool syncFile(const juce::File& file, juce::String& reason)
{
    // reason takes errno from whichever of open or fsync failed.
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (!synced)
        reason = systemReason(errno);
    if (fd >= 0)
        ::close(fd);
    return synced;
}

void keepPermissions(const juce::File& earlier, const juce::File& staging)
{
    struct stat before
    {
    };
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type. If the
    // earlier file cannot be stat'ed, the staging file keeps its own mode.
    if (::stat(earlier.getFullPathName().toRawUTF8(), &before) == 0)
        ::chmod(staging.getFullPathName().toRawUTF8(), before.st_mode & 07777);
}

bool replaceFile(const juce::File& staging, const juce::File& target, juce::String& reason)
{
    // rename replaces any file at target in one step.
    if (::rename(staging.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
        return true;
    reason = systemReason(errno);
    return false;
}

} // namespace tambrelo::userfile
