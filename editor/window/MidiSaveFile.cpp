#include "editor/window/MidiSaveFile.h"

#include <filesystem>
#include <system_error>

namespace tambrelo
{
namespace
{

constexpr const char* midiExtension = ".mid";

std::filesystem::path nativePath(const juce::File& file)
{
#if JUCE_WINDOWS
    return std::filesystem::path(file.getFullPathName().toWideCharPointer());
#else
    return std::filesystem::path(file.getFullPathName().toStdString());
#endif
}

} // namespace

juce::File midiSaveTarget(const juce::File& chosen)
{
    if (chosen.hasFileExtension(midiExtension))
        return chosen;
    return chosen.withFileExtension(midiExtension);
}

bool saveNeedsReplaceConfirmation(const juce::File& chosen, const juce::File& target)
{
    return target != chosen && target.exists();
}

bool writeFileReplacing(const juce::File& source, const juce::File& target)
{
    if (!source.existsAsFile() || source.getSize() <= 0 || target.isDirectory())
        return false;

    // A sibling, so the final step is a rename within one folder; deleted again on failure.
    juce::TemporaryFile temp(target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileInputStream in(source);
        juce::FileOutputStream out(temp.getFile());
        if (!in.openedOk() || !out.openedOk())
            return false;

        const auto size = in.getTotalLength();
        if (out.writeFromInputStream(in, -1) != size)
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    // std::filesystem::rename replaces an existing target in one step on every platform;
    // juce::File::moveFileTo deletes the target first, which would lose it if the move failed.
    std::error_code error;
    std::filesystem::rename(nativePath(temp.getFile()), nativePath(target), error);
    return !error;
}

} // namespace tambrelo
