/*
 * Writes a file whole by staging it in a hidden file beside the target and swapping it in.
 */
#include "processor/files/WholeFile.h"

namespace tambrelo
{

bool replaceWholeFile(const juce::File& target,
                      const std::function<bool(const juce::File& staging)>& write)
{
    if (target.isDirectory())
        return false;

    const juce::TemporaryFile staging(target, juce::TemporaryFile::useHiddenFile);
    if (write(staging.getFile()) && staging.getFile().existsAsFile() &&
        staging.overwriteTargetFileWithTemporary())
        return true;

    // Any failure leaves no file at target, including an empty claimed one.
    target.deleteFile();
    return false;
}

} // namespace tambrelo
