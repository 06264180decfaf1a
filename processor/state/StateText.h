#pragma once

#include "processor/state/PluginSettings.h"

#include <cstddef>

namespace tambrelo
{

// The framework's XML parser trusts its text: invalid UTF-8 makes it step over the end of its
// buffer or back and forth for ever, a numeric reference cut off at the end of the text reads
// past it, named entities pull in a DTD whose expansion can recurse without end, each nested
// element costs stack, a processing instruction inside an element followed by text makes it
// loop for ever, it appends the references of an attribute value one character at a time
// (quadratic in the value's length), and it returns an element cut off inside its start tag as
// if it were whole. A text that is not like a state we write is not a state of ours.

// One attribute value as saved: a feel text is held to this (see PluginSettings.h), and the
// parser's appends for one value stay within milliseconds.
constexpr std::size_t maxStateValueBytes = maxSavedStyleTextBytes;

// The four feel texts at their bound, with room to spare for the declaration and the other
// attributes (about 1.5 KB), so every state we write is read back.
constexpr std::size_t maxStateTextBytes =
    (1 + numControlPresetSlots) * maxSavedStyleTextBytes + 16 * 1024;

// A state has two ('<?xml' and its element); every level the parser nests into needs one. This
// bounds the elements too.
constexpr int maxStateMarkupOpenings = 64;

// The parser keeps every element and attribute name it reads in one pool, a sorted table that
// frees unused names only now and then: each new name costs an insert into a table that grows
// with every restore, and keeps its bytes for a while. A state of ours has 39 attributes (older
// ones fewer) over one element, the longest name 23 bytes; these leave room for six times as
// many attributes, over all the elements the text may hold, and names ten times as long.
constexpr int maxStateAttributes = 256;
constexpr std::size_t maxStateNameBytes = 256;

// Whether the XML text of a state block may be handed to the parser: at most maxStateTextBytes
// of strict UTF-8 up to its first NUL (where the parser's text ends), its markup read up to the
// end of its root element, which must be complete (the parser reads nothing after it). Before
// the root only blanks, comments, processing instructions and a DOCTYPE; start tags of
// name="value" attributes, each value at most maxStateValueBytes, at most maxStateAttributes in
// all, and names of at most maxStateNameBytes; every '&'
// outside comment, CDATA and instruction bodies starting a complete predefined or numeric
// reference to a Unicode character; at most maxStateMarkupOpenings '<'; and inside an element
// no text after a processing instruction before the next element or end tag.
bool isReadableStateText(const char* text, std::size_t size) noexcept;

} // namespace tambrelo
