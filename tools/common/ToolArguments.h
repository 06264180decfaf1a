#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string_view>

namespace tambrelo::tools
{

// The program's arguments after its name, as text, or nothing with why in `problem` (one line)
// when one of them is not text. An argument becomes a juce::String only once it is known to be
// valid. One platform file each: on POSIX the bytes of argv, which must be UTF-8
// (ToolArgumentsPosix.cpp); on Windows the wide command line the system keeps, since argv there
// is in the ANSI code page and cannot hold every file name, which must be valid UTF-16
// (ToolArgumentsWindows.cpp).
std::optional<juce::StringArray> toolArguments(int argc, char** argv, juce::String& problem);

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no surrogates,
// nothing above U+10FFFF, no 0 byte.
bool isUtf8Text(std::string_view bytes);

// Well-formed UTF-16: every surrogate in a pair, no 0 unit.
bool isUtf16Text(std::u16string_view units);

// The bytes as a user can read them whatever they are: printable ASCII as it is, every other
// byte as \xNN ("Preis 5\x80.wav").
juce::String escapedBytes(std::string_view bytes);

} // namespace tambrelo::tools
