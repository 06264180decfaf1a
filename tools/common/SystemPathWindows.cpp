#include "tools/common/SystemPath.h"

#include <windows.h>

#include <vector>

namespace tambrelo::tools
{

std::optional<juce::File> systemFile(const juce::String& path, juce::String& problem)
{
    // Windows resolves ".." as text before it looks at links, as the framework does; the
    // system's own form of the path (drive-relative paths, trailing dots, / as \) is taken.
    const auto* wide = path.toWideCharPointer();
    const DWORD needed = ::GetFullPathNameW(wide, 0, nullptr, nullptr);
    if (path.isNotEmpty() && needed > 0)
    {
        std::vector<wchar_t> full(needed);
        const DWORD length = ::GetFullPathNameW(wide, needed, full.data(), nullptr);
        if (length > 0 && length < needed)
            return juce::File(juce::String(full.data(), (size_t)length));
    }
    if (path.isNotEmpty())
    {
        problem = "cannot resolve the path " + path;
        return std::nullopt;
    }
    return juce::File::getCurrentWorkingDirectory();
}

} // namespace tambrelo::tools
