#include "tools/common/OutputFile.h"

#include "tools/common/OutputPath.h"

namespace tambrelo::tools
{

namespace
{
// Why a path of this kind cannot take the file; nothing when it can.
const char* refusalFor(OutputPathKind kind)
{
    switch (kind)
    {
    case OutputPathKind::missing:
    case OutputPathKind::writableFile:
        return nullptr;
    case OutputPathKind::readOnlyFile:
        return "is read-only";
    case OutputPathKind::folder:
        return "is a folder";
    case OutputPathKind::otherThanAFile:
        return "is not a regular file";
    case OutputPathKind::danglingLink:
        return "is a link that leads to no file";
    }
    return "cannot be written";
}
} // namespace

juce::File outputFileFor(const juce::File& path, juce::String& problem)
{
    const auto [kind, file] = inspectOutputPath(path);
    const char* const refusal = refusalFor(kind);
    if (refusal == nullptr)
        return file;
    problem = "the output " + path.getFullPathName() + " " + refusal;
    if (file != path)
        problem << " (it leads to " << file.getFullPathName() << ")";
    return {};
}

bool replaceOutputFile(const juce::File& file,
                       const std::function<bool(const juce::File& staging)>& write)
{
    const juce::TemporaryFile staging(file, juce::TemporaryFile::useHiddenFile);
    if (!write(staging.getFile()) || !staging.getFile().existsAsFile())
        return false;

    // Looked at again just before: what stands there now may no longer take the file.
    if (refusalFor(inspectOutputPath(file).kind) != nullptr)
        return false;
    keepPermissions(file, staging.getFile());
    return staging.overwriteTargetFileWithTemporary();
}

} // namespace tambrelo::tools
