/*
 * Checks each argument after the program name as UTF-8 before copying it; the first that fails
 * ends the call and is reported by its index with its bytes escaped.
 */
#include "tools/common/ToolArguments.h"

namespace tambrelo::tools
{

std::optional<juce::StringArray> toolArguments(int argc, char** argv, juce::String& problem)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view bytes(argv[i]);
        if (!isUtf8Text(bytes))
        {
            problem = "argument " + juce::String(i) + " is not UTF-8 text: " + escapedBytes(bytes);
            return std::nullopt;
        }
        arguments.add(juce::String::fromUTF8(argv[i], static_cast<int>(bytes.size())));
    }
    return arguments;
}

} // namespace tambrelo::tools
