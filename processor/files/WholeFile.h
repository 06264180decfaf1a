#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace tambrelo
{

// Writes `target` whole or not at all: `write` fills a hidden file beside it, which then takes
// target's place in one step. Target's name is never free meanwhile, so a claimed name stays the
// caller's. False, with no file at target, when `write` or the replacement fails; a folder at
// target is refused and left alone.
bool replaceWholeFile(const juce::File& target,
                      const std::function<bool(const juce::File& staging)>& write);

} // namespace tambrelo
