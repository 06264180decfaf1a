#include "tools/common/SystemPath.h"

#include <windows.h>

#include <vector>

namespace tambrelo::tools
{

constexpr const char* deviceNamespace = "\\\\.\\";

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
        {
            const juce::String resolved(full.data(), (size_t)length);
            // A device name (NUL, COM1, ...) resolves into the device namespace, which the
            // framework's paths cannot hold ("\\.\NUL" would become the share "\\NUL"): the
            // path as given still names the device, so whoever opens it meets what it is.
            if (resolved.startsWith(deviceNamespace))
                return juce::File::getCurrentWorkingDirectory().getChildFile(path);
            return juce::File(resolved);
        }
    }
    if (path.isNotEmpty())
    {
        problem = "cannot resolve the path " + path;
        return std::nullopt;
    }
    return juce::File::getCurrentWorkingDirectory();
}

std::optional<juce::File> systemFileAsNamed(const juce::String& path, juce::String& problem)
{
    // The system's resolution is textual here: the name stays as written.
    return systemFile(path, problem);
}

} // namespace tambrelo::tools
