#include "processor/state/StateText.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace tambrelo
{
namespace
{

using Byte = unsigned char;

constexpr std::uint32_t lastCodePoint = 0x10ffff;
constexpr std::uint32_t firstSurrogate = 0xd800;
constexpr std::uint32_t lastSurrogate = 0xdfff;

// The parser reads at most this many digits of a reference.
constexpr int maxDecimalDigits = 12;
constexpr int maxHexDigits = 8;

bool isContinuation(Byte b) noexcept
{
    return (b & 0xc0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at text[at] (not NUL), or 0 (a stray
// continuation byte, an overlong form, a surrogate, a value above U+10FFFF or a sequence cut
// short).
std::size_t sequenceLength(const Byte* text, std::size_t size, std::size_t at) noexcept
{
    const Byte lead = text[at];
    if (lead < 0x80)
        return 1;

    std::size_t length = 0;
    Byte low = 0x80, high = 0xbf; // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        length = 3;
        if (lead == 0xe0)
            low = 0xa0; // overlong below U+0800
        else if (lead == 0xed)
            high = 0x9f; // surrogates
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        length = 4;
        if (lead == 0xf0)
            low = 0x90; // overlong below U+10000
        else if (lead == 0xf4)
            high = 0x8f; // above U+10FFFF
    }
    else
        return 0;

    if (size - at < length || text[at + 1] < low || text[at + 1] > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!isContinuation(text[at + i]))
            return 0;
    return length;
}

int digitValue(Byte c, bool hex) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view word) noexcept
{
    if (text.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
    {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

// The length of the reference at the start of text (which begins with '&'), or 0 when it is
// not a complete predefined or numeric reference to a Unicode character.
std::size_t referenceLength(std::string_view text) noexcept
{
    // The parser compares these ignoring case.
    for (std::string_view name : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"})
        if (startsWithIgnoringCase(text, name))
            return name.size();

    if (text.size() < 2 || text[1] != '#')
        return 0;
    const bool hex = text.size() > 2 && (text[2] == 'x' || text[2] == 'X');
    std::size_t at = hex ? 3 : 2;
    const int maxDigits = hex ? maxHexDigits : maxDecimalDigits;
    std::uint64_t value = 0;
    int digits = 0;
    for (; at < text.size() && text[at] != ';'; ++at)
    {
        const int digit = digitValue(static_cast<Byte>(text[at]), hex);
        if (digit < 0 || ++digits > maxDigits)
            return 0;
        value = value * (hex ? 16u : 10u) + static_cast<std::uint64_t>(digit);
    }
    if (at == text.size() || digits == 0 || value == 0 || value > lastCodePoint ||
        (value >= firstSurrogate && value <= lastSurrogate))
        return 0;
    return at + 1;
}

} // namespace

bool isReadableStateText(const char* text, std::size_t size) noexcept
{
    if (text == nullptr || size > maxStateTextBytes)
        return false;
    size = std::min(size, std::string_view(text, size).find('\0')); // npos is the largest size

    const auto* bytes = reinterpret_cast<const Byte*>(text);
    int openings = 0;
    for (std::size_t at = 0; at < size;)
    {
        if (text[at] == '&')
        {
            const auto length = referenceLength(std::string_view(text + at, size - at));
            if (length == 0)
                return false;
            at += length;
            continue;
        }
        if (text[at] == '<' && ++openings > maxStateMarkupOpenings)
            return false;

        const auto length = sequenceLength(bytes, size, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

} // namespace tambrelo
