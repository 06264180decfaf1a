#pragma once

#include "processor/log/LogFile.h"

#include <juce_core/juce_core.h>

namespace tambrelo::test
{

// The log's messages in order, without their time stamps and version.
inline juce::StringArray logMessages()
{
    juce::StringArray lines, messages;
    lines.addLines(getLogFile().loadFileAsString());
    for (const auto& line : lines)
        if (line.isNotEmpty())
            messages.add(line.fromFirstOccurrenceOf(" | v2.1.0 | ", false, false));
    return messages;
}

} // namespace tambrelo::test
