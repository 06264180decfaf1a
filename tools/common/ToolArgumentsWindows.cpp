#include "tools/common/ToolArguments.h"

#include <windows.h>

#include <shellapi.h>

namespace tambrelo::tools
{

std::optional<juce::StringArray> toolArguments(int, char**, juce::String& problem)
{
    // The C runtime's argv is converted to the ANSI code page; the wide command line holds the
    // names as the system has them.
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr)
    {
        problem = "cannot read the command line";
        return std::nullopt;
    }
    juce::StringArray arguments;
    for (int i = 1; i < count; ++i)
    {
        const std::u16string_view units(reinterpret_cast<const char16_t*>(wide[i]));
        if (!isUtf16Text(units))
        {
            problem = "argument " + juce::String(i) + " is not UTF-16 text";
            ::LocalFree(wide);
            return std::nullopt;
        }
        arguments.add(juce::String(juce::CharPointer_UTF16(
            reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(wide[i]))));
    }
    ::LocalFree(wide);
    return arguments;
}

} // namespace tambrelo::tools
