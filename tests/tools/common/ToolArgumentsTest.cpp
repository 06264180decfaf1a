#include "tools/common/ToolArguments.h"

#include <gtest/gtest.h>

#include <string>

namespace tambrelo::tools
{
namespace
{

TEST(ToolArguments, OnlyWellFormedUtf8IsText)
{
    struct Case
    {
        std::string bytes;
        bool text;
    };
    const Case cases[] = {
        {"song.wav", true},
        {"", true},
        {"Preis 5\xe2\x82\xac.wav", true},        // the euro sign in UTF-8
        {"\xc2\x80 \xdf\xbf \xe0\xa0\x80", true}, // the first two- and three-byte forms
        {"\xef\xbf\xbf \xf0\x90\x80\x80 \xf4\x8f\xbf\xbf", true},
        {"Preis 5\x80.wav", false}, // a Windows-1252 euro sign
        {"\xc1\x81", false},        // overlong "A"
        {"\xc0\x80", false},        // overlong NUL
        {"\xe0\x9f\xbf", false},    // overlong three-byte form
        {"\xf0\x8f\xbf\xbf", false},
        {"\xed\xa0\x80", false},     // a surrogate
        {"\xf4\x90\x80\x80", false}, // above U+10FFFF
        {"\xf5\x80\x80\x80", false},
        {"\xe2\x82", false},  // cut short
        {"\xe2\x82x", false}, // not a continuation byte
        {"\xbf", false},      // a stray continuation byte
        {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isUtf8Text(c.bytes), c.text) << escapedBytes(c.bytes);
}

TEST(ToolArguments, OnlyWellFormedUtf16IsText)
{
    EXPECT_TRUE(isUtf16Text(u"song \u00e9 \U0001F941.wav"));
    EXPECT_TRUE(isUtf16Text(u""));
    const char16_t lonelyHigh[] = {u'a', 0xd83e, u'b'};
    const char16_t lonelyLow[] = {u'a', 0xdd41};
    const char16_t endsHigh[] = {u'a', 0xd83e};
    for (const std::u16string_view units :
         {std::u16string_view(lonelyHigh, 3), std::u16string_view(lonelyLow, 2),
          std::u16string_view(endsHigh, 2), std::u16string_view(u"a\0b", 3)})
        EXPECT_FALSE(isUtf16Text(units));
}

TEST(ToolArguments, BytesAreShownAsAUserCanReadThem)
{
    EXPECT_EQ(escapedBytes("Preis 5\x80 - Aufnahme.wav"), "Preis 5\\x80 - Aufnahme.wav");
    EXPECT_EQ(escapedBytes("\xc1\x81\n"), "\\xc1\\x81\\x0a");
}

} // namespace
} // namespace tambrelo::tools
