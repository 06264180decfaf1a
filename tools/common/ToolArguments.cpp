/*
 * Checks and shows raw text from arguments or the system. isUtf8Text accepts only well-formed
 * UTF-8 with no zero byte, isUtf16Text only correctly paired UTF-16 with no zero unit, and
 * escapedBytes spells bytes as printable ASCII for messages.
 */
#include "tools/common/ToolArguments.h"

namespace tambrelo::tools
{

bool isUtf8Text(std::string_view bytes)
{
    const auto byte = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    for (size_t i = 0; i < bytes.size();)
    {
        const auto lead = byte(i);
        if (lead == 0)
            return false;
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        // The sequence's length and the range its second byte must lie in (which rules out
        // overlong forms, surrogates and values above U+10FFFF).
        size_t length = 0;
        // For example, E0 9F BF fails because E0 needs a second byte from A0 up, and F4 90 80 80
        // fails because F4 allows at most 8F.
        unsigned char low = 0x80, high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            length = 3;
            if (lead == 0xe0)
                low = 0xa0;
            else if (lead == 0xed)
                high = 0x9f;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            length = 4;
            if (lead == 0xf0)
                low = 0x90;
            else if (lead == 0xf4)
                high = 0x8f;
        }
        else
            return false;
        // The length is checked before any byte is read, so a sequence cut off at the end is
        // refused; i is below the size, so the subtraction cannot wrap.
        if (bytes.size() - i < length || byte(i + 1) < low || byte(i + 1) > high)
            return false;
        // Every later byte must be a continuation byte of the form 10xxxxxx.
        for (size_t k = 2; k < length; ++k)
            if ((byte(i + k) & 0xc0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

bool isUtf16Text(std::u16string_view units)
{
    for (size_t i = 0; i < units.size(); ++i)
    {
        const auto unit = units[i];
        // A low surrogate met here has no high one before it.
        if (unit == 0 || (unit >= 0xdc00 && unit <= 0xdfff))
            return false;
        if (unit >= 0xd800 && unit <= 0xdbff)
        {
            // A high surrogate must have a low one right after it, or the text is refused.
            if (i + 1 == units.size() || units[i + 1] < 0xdc00 || units[i + 1] > 0xdfff)
                return false;
            ++i;
        }
    }
    return true;
}

juce::String escapedBytes(std::string_view bytes)
{
    std::string text;
    for (const char c : bytes)
    {
        const auto byte = static_cast<unsigned char>(c);
        // Any other byte is written as \x and two hex digits, so byte 10 becomes \x0a.
        if (byte >= 0x20 && byte < 0x7f)
            text += c;
        else
            text +=
                "\\x" +
                juce::String::toHexString(static_cast<int>(byte)).paddedLeft('0', 2).toStdString();
    }
    return juce::String(text);
}

} // namespace tambrelo::tools
