#include "tools/common/OutputFile.h"

#include "tools/common/OutputPath.h"

namespace tambrelo::tools
{

juce::File outputFileFor(const juce::File& path, juce::String& problem)
{
    const auto [kind, file] = inspectOutputPath(path);
    const auto name = path.getFullPathName();
    switch (kind)
    {
    case OutputPathKind::missing:
    case OutputPathKind::writableFile:
        return file;
    case OutputPathKind::readOnlyFile:
        problem = "the output " + name + " is read-only";
        break;
    case OutputPathKind::folder:
        problem = "the output " + name + " is a folder";
        break;
    case OutputPathKind::otherThanAFile:
        problem = "the output " + name + " is not a regular file";
        break;
    case OutputPathKind::danglingLink:
        problem = "the output " + name + " is a link that leads to no file";
        break;
    }
    if (file != path && kind != OutputPathKind::danglingLink)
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
    const auto kind = inspectOutputPath(file).kind;
    if (kind != OutputPathKind::missing && kind != OutputPathKind::writableFile)
        return false;
    keepPermissions(file, staging.getFile());
    return staging.overwriteTargetFileWithTemporary();
}

} // namespace tambrelo::tools
