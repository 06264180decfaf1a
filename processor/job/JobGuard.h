#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace tambrelo
{

// Runs the work and catches whatever it throws. True when it returned; false when it threw,
// with a short reason for the log in `reason` ("out of memory", the exception's text, or "an
// unknown error").
bool runCatchingExceptions(const std::function<void()>& work, juce::String& reason) noexcept;

} // namespace tambrelo
