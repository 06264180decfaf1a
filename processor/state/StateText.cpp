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

bool isBlank(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameCharacter(char c) noexcept
{
    return !isBlank(c) && c != '/' && c != '>' && c != '<' && c != '=' && c != '"' && c != '\'' &&
           c != '&';
}

// One pass over the text as the parser would read it, up to the end of the root element.
class StateTextScanner
{
public:
    StateTextScanner(const char* source, std::size_t size) noexcept
        : text(source, size), bytes(reinterpret_cast<const Byte*>(source))
    {
    }

    bool readsWholeRoot() noexcept
    {
        bool rootStarted = false;
        while (at < text.size())
        {
            const char c = text[at];
            if (c == '<')
            {
                rootStarted = rootStarted || (depth == 0 && isStartTag());
                if (!markup())
                    return false;
                // Nothing after the root is parsed, but the whole text is decoded first.
                if (rootStarted && depth == 0)
                    return validUpTo(text.size());
            }
            else if (depth == 0)
            {
                if (!isBlank(c)) // the parser finds no element where text stands before it
                    return false;
                ++at;
            }
            else if (afterInstruction && !isBlank(c))
                return false;
            else if (!character())
                return false;
        }
        return false; // the root element is cut off
    }

private:
    bool startsWith(std::string_view word) const noexcept
    {
        return text.substr(at, word.size()) == word;
    }

    bool isStartTag() const noexcept
    {
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        return next != '!' && next != '?' && next != '/';
    }

    // A reference or one UTF-8 sequence.
    bool character() noexcept
    {
        const auto length = text[at] == '&' ? referenceLength(text.substr(at))
                                            : sequenceLength(bytes, text.size(), at);
        at += length;
        return length != 0;
    }

    bool validUpTo(std::size_t end) noexcept
    {
        while (at < end)
        {
            const auto length = sequenceLength(bytes, text.size(), at);
            if (length == 0)
                return false;
            at += length;
        }
        return true;
    }

    // A body the parser skips to its closing word, which it does not read.
    bool skipPast(std::string_view close) noexcept
    {
        const auto end = text.find(close, at);
        if (end == std::string_view::npos || !validUpTo(end))
            return false;
        at = end + close.size();
        return true;
    }

    void skipBlanks() noexcept
    {
        while (at < text.size() && isBlank(text[at]))
            ++at;
    }

    bool name() noexcept
    {
        const auto start = at;
        while (at < text.size() && isNameCharacter(text[at]))
            if (!character() || at - start > maxStateNameBytes)
                return false;
        return at > start;
    }

    // The parser counts '<' and '>' to the DOCTYPE's end.
    bool doctype() noexcept
    {
        at += std::string_view("<!DOCTYPE").size();
        for (int open = 1; open > 0;)
        {
            if (at == text.size())
                return false;
            if (text[at] == '<' && ++openings > maxStateMarkupOpenings)
                return false;
            open += text[at] == '<' ? 1 : text[at] == '>' ? -1 : 0;
            if (!validUpTo(at + 1))
                return false;
        }
        return true;
    }

    // The parser returns an element whose start tag ends early as if it were whole, and
    // stops reading attributes at a value without quotes.
    bool startTag() noexcept
    {
        ++at;
        skipBlanks();
        if (!name())
            return false;
        for (;;)
        {
            skipBlanks();
            if (startsWith("/>"))
            {
                at += 2;
                return true;
            }
            if (startsWith(">"))
            {
                ++at;
                ++depth;
                return true;
            }
            if (++attributes > maxStateAttributes || !name())
                return false;
            skipBlanks();
            if (!startsWith("="))
                return false;
            ++at;
            skipBlanks();
            if (!startsWith("\"") && !startsWith("'"))
                return false;
            const char quote = text[at++];
            const auto start = at;
            while (at < text.size() && text[at] != quote)
                if (!character() || at - start > maxStateValueBytes)
                    return false;
            if (at == text.size())
                return false;
            ++at;
        }
    }

    bool markup() noexcept
    {
        if (++openings > maxStateMarkupOpenings)
            return false;
        if (startsWith("<!--"))
        {
            at += 4;
            return skipPast("-->");
        }
        if (startsWith("<?"))
        {
            at += 2;
            afterInstruction = depth > 0;
            return skipPast("?>");
        }
        afterInstruction = false;
        if (depth > 0 && startsWith("<![CDATA["))
        {
            at += 9;
            return skipPast("]]>");
        }
        if (depth == 0 && startsWith("<!DOCTYPE"))
            return doctype();
        if (startsWith("</"))
        {
            if (depth == 0 || !skipPast(">"))
                return false;
            --depth;
            return true;
        }
        return !startsWith("<!") && startTag();
    }

    std::string_view text;
    const Byte* bytes;
    std::size_t at = 0;
    int openings = 0;
    int attributes = 0;
    int depth = 0;
    // Inside an element the parser steps over a processing instruction, finds text, steps back
    // before the instruction to read the text, and so never moves on.
    bool afterInstruction = false;
};

} // namespace

bool isReadableStateText(const char* text, std::size_t size) noexcept
{
    if (text == nullptr || size > maxStateTextBytes)
        return false;
    size = std::min(size, std::string_view(text, size).find('\0')); // npos is the largest size
    return StateTextScanner(text, size).readsWholeRoot();
}

} // namespace tambrelo
