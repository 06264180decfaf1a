#pragma once

#include <cstddef>

namespace tambrelo
{

// The framework's XML parser trusts its text: invalid UTF-8 makes it step over the end of its
// buffer or back and forth for ever, a numeric reference cut off at the end of the text reads
// past it, named entities pull in a DTD whose expansion can recurse without end, each nested
// element costs stack, and entities are appended one character at a time (quadratic). A state
// we write is about 1.6 KB of ASCII with the predefined and decimal references only, one
// element and the declaration, so a text that is not like that is not a state of ours.

// Several times the largest state we write, even with long feel ids; it also keeps the
// parser's quadratic appends to milliseconds.
constexpr std::size_t maxStateTextBytes = 64 * 1024;

// A state has two ('<?xml' and its element); every level the parser nests into needs one.
constexpr int maxStateMarkupOpenings = 64;

// Whether the XML text of a state block may be handed to the parser: at most maxStateTextBytes
// of strict UTF-8 up to its first NUL (where the parser's text ends), every '&' starting a
// complete predefined or numeric reference to a Unicode character, and at most
// maxStateMarkupOpenings '<'.
bool isReadableStateText(const char* text, std::size_t size) noexcept;

} // namespace tambrelo
