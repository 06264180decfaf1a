/*
 * Writes a user-named file through a randomly named staging file beside its target. userFileTarget
 * resolves and vets the target. Each overload then fills a staging file, and place() vets the
 * target again and renames the staging file over it. The bytes overload lets createFileWith claim
 * a name exclusively, retrying when the name is taken. The writer overload picks a name that
 * inspects as missing and hands it to the callback, then syncs it. A Staging object deletes the
 * staging file on every exit that does not place it.
 */
#include "engine/files/UserFile.h"

#include "engine/files/UserFilePlatform.h"

#include <string_view>

namespace tambrelo
{
namespace
{
using userfile::CreateOutcome;
using userfile::PathInfo;
using userfile::PathKind;

// Short, so that whatever name the folder takes for the file, it takes this one too.
constexpr const char* stagingPrefix = ".tambrelo-";
// Six of these 36 characters make a staging name, and up to 100 names are tried.
constexpr std::string_view stagingCharacters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int stagingRandomCharacters = 6;
constexpr int stagingAttempts = 100;

// Why a path of this kind cannot take the file; empty when it can.
juce::String refusalFor(const PathInfo& info)
{
    // Example: length 300 with limit 255 gives " (300 bytes, at most 255)"; on Windows the units
    // read "characters".
    const auto limits = [&info](const char* units)
    {
        return " (" + juce::String(info.length) + " " + units + ", at most " +
               juce::String(info.limit) + ")";
    };
    switch (info.kind)
    {
    case PathKind::missing:
    case PathKind::writableFile:
        return {};
    case PathKind::readOnlyFile:
        return "is read-only";
    case PathKind::folder:
        return "is a folder";
    case PathKind::otherThanAFile:
        return "is not a regular file";
    case PathKind::danglingLink:
        return "is a link that leads to no file";
    case PathKind::nameTooLong:
        return "has a name too long for its folder" + limits(userfile::nameUnits);
    case PathKind::pathTooLong:
        return "is a path too long for the system" + limits(userfile::nameUnits);
    }
    // Reached only for a kind value outside the listed cases.
    return "cannot be written";
}

juce::String refusalOf(const juce::File& path, const PathInfo& info)
{
    const auto refusal = refusalFor(info);
    if (refusal.isEmpty())
        return {};
    auto problem = path.getFullPathName() + " " + refusal;
    // The two differ when path is a link, and the message then names where it leads.
    if (info.file != path)
        problem << " (it leads to " << info.file.getFullPathName() << ")";
    return problem;
}

juce::String couldNotWrite(const juce::File& path, const juce::String& reason)
{
    // An empty reason leaves just "could not write <path>".
    return "could not write " + path.getFullPathName() + (reason.isEmpty() ? "" : ": " + reason);
}

juce::File stagingFileBeside(const juce::File& file, juce::Random& random)
{
    juce::String name(stagingPrefix);
    for (int i = 0; i < stagingRandomCharacters; ++i)
        name << juce::String::charToString(
            stagingCharacters[(size_t)random.nextInt((int)stagingCharacters.size())]);
    return file.getSiblingFile(name);
}

// The staging file, once it is this write's: removed unless it took the file's place, also
// when the writer throws.
struct Staging
{
    juce::File file;
    bool placed = false;

    ~Staging()
    {
        if (!placed)
            file.deleteFile();
    }
};

// The staging file takes the place of `target`, which `path` names.
bool place(Staging& staging, const juce::File& path, const juce::File& target,
           juce::String& problem)
{
    // Looked at again just before: what stands there now may no longer take the file.
    problem = refusalOf(path, userfile::inspectPath(target));
    if (problem.isNotEmpty())
        return false;
    // Done before the replace, so the new file carries the mode of the file it replaces.
    userfile::keepPermissions(target, staging.file);
    juce::String reason;
    if (!userfile::replaceFile(staging.file, target, reason))
    {
        problem = couldNotWrite(path, reason);
        return false;
    }
    // Set only after the replace succeeds, so a failed replace lets ~Staging delete the staging
    // file.
    staging.placed = true;
    return true;
}
} // namespace

// Only inspects the path; nothing is created. For a link, the file returned is the link's target.
std::optional<juce::File> userFileTarget(const juce::File& path, juce::String& problem)
{
    const auto info = userfile::inspectPath(path);
    problem = refusalOf(path, info);
    if (problem.isNotEmpty())
        return std::nullopt;
    return info.file;
}

bool writeUserFile(const juce::File& path, const juce::MemoryBlock& bytes, juce::String& problem)
{
    const auto target = userFileTarget(path, problem);
    if (!target)
        return false;
    juce::Random random;
    for (int attempt = 0; attempt < stagingAttempts; ++attempt)
    {
        const auto name = stagingFileBeside(*target, random);
        juce::String reason;
        // createFileWith claims the name exclusively. nameTaken means another file holds it, so a
        // new name is tried. On failed it has already removed its own file.
        switch (userfile::createFileWith(name, bytes, reason))
        {
        case CreateOutcome::nameTaken:
            continue;
        case CreateOutcome::failed:
            problem = couldNotWrite(path, reason);
            return false;
        case CreateOutcome::written:
        {
            // Staging is taken only once this write created the file, so a file someone else holds
            // at that name is never deleted.
            Staging staging{name};
            return place(staging, path, *target, problem);
        }
        }
    }
    // Every one of the 100 names tried was taken.
    problem = couldNotWrite(path, "no name beside it is free");
    return false;
}

bool writeUserFile(const juce::File& path, const UserFileWriter& write, juce::String& problem)
{
    const auto target = userFileTarget(path, problem);
    if (!target)
        return false;
    juce::Random random;
    juce::File name;
    // Stops at the first name that inspects as missing; an empty juce::File means none was found.
    for (int attempt = 0; attempt < stagingAttempts && name == juce::File(); ++attempt)
        if (const auto free = stagingFileBeside(*target, random);
            userfile::inspectPath(free).kind == PathKind::missing)
            name = free;
    if (name == juce::File())
    {
        problem = couldNotWrite(path, "no name beside it is free");
        return false;
    }

    // Held before the writer runs, so the staging file is deleted if the writer fails, throws, or
    // the sync fails.
    Staging staging{name};
    juce::String reason;
    // existsAsFile catches a writer that reported success without creating the file. The sync puts
    // the bytes it wrote by path on disk. If the writer fails, reason stays empty and the message
    // has no reason.
    if (!write(name) || !name.existsAsFile() || !userfile::syncFile(name, reason))
    {
        problem = couldNotWrite(path, reason);
        return false;
    }
    return place(staging, path, *target, problem);
}

} // namespace tambrelo
