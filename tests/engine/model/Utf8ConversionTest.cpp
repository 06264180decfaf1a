// Text taken as UTF-8 by the framework's String, as arguments, the environment, file names and
// state data reach it (the build patches the conversion, see cmake/JucePatches.cmake): bytes
// that are not UTF-8 come out as U+FFFD, never past the string's buffer nor cut short, and UTF-8
// comes out byte for byte.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace tambrelo::test
{
namespace
{

using Bytes = std::string;

const Bytes replacement = "\xef\xbf\xbd"; // U+FFFD

Bytes repeated(const Bytes& piece, int times)
{
    Bytes bytes;
    for (int i = 0; i < times; ++i)
        bytes += piece;
    return bytes;
}

struct Case
{
    const char* what;
    Bytes in, out;
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> table{
        {"a Windows-1252 euro sign", "Preis 5\x80 - Aufnahme.wav",
         "Preis 5" + replacement + " - Aufnahme.wav"},
        {"100 overlong pairs", repeated("\xc1\x81", 100), repeated(replacement, 100)},
        {"400 stray continuation bytes", Bytes(400, '\x80'), repeated(replacement, 400)},
        {"400 bytes that lead nowhere", Bytes(400, '\xff'), repeated(replacement, 400)},
        {"a two-byte sequence cut at the end", "song\xc3", "song" + replacement},
        {"a three-byte sequence cut at the end", "song\xe2\x82", "song" + replacement},
        {"a four-byte sequence cut at the end", "song\xf0\x9f\xa5", "song" + replacement},
        {"a sequence cut before more text", "a\xe2\x82z\xf0\x9f\xc3\xa9",
         "a" + replacement + "z" + replacement + "\xc3\xa9"},
        {"an overlong null", "take\xc0\x80two", "take" + replacement + "two"},
        {"an overlong slash", "..\xe0\x80\xafpasswd", ".." + replacement + "passwd"},
        {"an overlong four-byte form", "\xf0\x8f\xbf\xbf!", replacement + "!"},
        // The form the framework itself writes for unpaired UTF-16 surrogates (which Windows
        // file names may hold): its own text must copy as it stands.
        {"surrogates encoded in UTF-8", "\xed\xa0\x80 \xed\xbf\xbf\xed\xa0\x80.wav",
         "\xed\xa0\x80 \xed\xbf\xbf\xed\xa0\x80.wav"},
        {"valid multi-byte text",
         "Caf\xc3\xa9 \xe2\x82\xac 5 \xf0\x9f\xa5\x81 \xe6\x97\xa5 \xd0\x96",
         "Caf\xc3\xa9 \xe2\x82\xac 5 \xf0\x9f\xa5\x81 \xe6\x97\xa5 \xd0\x96"},
        {"the first and last character of each length",
         "\x01\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
         "\x01\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"},
    };
    return table;
}

// The bytes in a buffer of exactly their size: no null after them, so that a read past the end
// is a read past the buffer.
std::unique_ptr<char[]> exactCopy(const Bytes& bytes)
{
    auto copy = std::make_unique<char[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return copy;
}

struct Conversion
{
    const char* name;
    std::function<juce::String(const Bytes&)> convert;
};

const std::vector<Conversion>& conversions()
{
    static const std::vector<Conversion> all{
        {"String (CharPointer_UTF8)",
         [](const Bytes& b) { return juce::String(juce::CharPointer_UTF8(b.c_str())); }},
        {"String::fromUTF8", [](const Bytes& b) { return juce::String::fromUTF8(b.c_str()); }},
        {"String::fromUTF8 of a size", [](const Bytes& b)
         { return juce::String::fromUTF8(exactCopy(b).get(), static_cast<int>(b.size())); }},
        {"String (start, end)",
         [](const Bytes& b)
         {
             const auto copy = exactCopy(b);
             return juce::String(juce::CharPointer_UTF8(copy.get()),
                                 juce::CharPointer_UTF8(copy.get() + b.size()));
         }},
        {"String (CharPointer_UTF8, maxChars)",
         [](const Bytes& b) { return juce::String(juce::CharPointer_UTF8(b.c_str()), 100'000); }},
        {"String (std::string)", [](const Bytes& b) { return juce::String(b); }},
        {"String (StringRef)",
         [](const Bytes& b) { return juce::String(juce::StringRef(b.c_str())); }},
    };
    return all;
}

// The framework's readers agree on the text: stepping over as many characters as it counts
// reaches the end, and UTF-16 gives back the same text.
void expectReadable(const juce::String& s, const std::string& context)
{
    auto t = s.getCharPointer();
    for (int i = s.length(); --i >= 0 && !t.isEmpty();)
        ++t;
    EXPECT_EQ(t.getAddress(), s.toRawUTF8() + std::strlen(s.toRawUTF8())) << context;
    EXPECT_EQ(juce::String(s.toUTF16()).toStdString(), s.toStdString()) << context;
}

TEST(Utf8Conversion, BytesThatAreNotUtf8BecomeReplacementCharacters)
{
    for (const auto& c : cases())
        for (const auto& conversion : conversions())
        {
            const auto context = std::string(conversion.name) + ": " + c.what;
            const auto s = conversion.convert(c.in);
            EXPECT_EQ(s.toStdString(), c.out) << context;
            expectReadable(s, context);
        }
}

TEST(Utf8Conversion, AppendedBytesBecomeReplacementCharacters)
{
    for (const auto& c : cases())
    {
        juce::String path("/music/");
        path += c.in.c_str();
        EXPECT_EQ(path.toStdString(), "/music/" + c.out) << c.what;
        expectReadable(path, c.what);

        const auto joined = juce::String("/music/") + c.in.c_str();
        EXPECT_EQ(joined.toStdString(), "/music/" + c.out) << c.what;

        juce::String range("/music/");
        const auto copy = exactCopy(c.in);
        range.appendCharPointer(juce::CharPointer_UTF8(copy.get()),
                                juce::CharPointer_UTF8(copy.get() + c.in.size()));
        EXPECT_EQ(range.toStdString(), "/music/" + c.out) << c.what;
    }
}

TEST(Utf8Conversion, ALimitCountsEachReplacementAsOneCharacter)
{
    struct Limited
    {
        Bytes in;
        size_t maxChars;
        Bytes out;
    };
    const Limited limited[] = {
        {"Preis 5\x80 - Aufnahme.wav", 8, "Preis 5" + replacement},
        {"Preis 5\x80 - Aufnahme.wav", 7, "Preis 5"},
        {repeated("\xc1\x81", 100), 3, repeated(replacement, 3)},
        {"song\xe2\x82", 5, "song" + replacement},
        {"take\xc0\x80two", 6, "take" + replacement + "t"},
        {"Caf\xc3\xa9 \xf0\x9f\xa5\x81!", 6, "Caf\xc3\xa9 \xf0\x9f\xa5\x81"},
    };
    for (const auto& c : limited)
    {
        const auto s = juce::String(juce::CharPointer_UTF8(c.in.c_str()), c.maxChars);
        EXPECT_EQ(s.toStdString(), c.out) << c.in << " / " << c.maxChars;
    }
}

TEST(Utf8Conversion, TheFrameworksOwnTextCopiesAsItStands)
{
    // UTF-16 with unpaired surrogates and two low ones in a row, as a Windows file name may hold
    // them: every copy the framework makes of its text keeps it, and UTF-16 gives it back.
    using Unit = juce::CharPointer_UTF16::CharType;
    const Unit units[] = {
        'a', static_cast<Unit>(0xd800), 'b', static_cast<Unit>(0xdc00), static_cast<Unit>(0xdc00),
        'c', static_cast<Unit>(0xdbff), 0};
    const juce::String s{juce::CharPointer_UTF16(units)};
    const auto bytes = s.toStdString();

    EXPECT_EQ(juce::String::fromUTF8(s.toRawUTF8()).toStdString(), bytes);
    EXPECT_EQ(juce::String(s.toStdString()).toStdString(), bytes);
    EXPECT_EQ(("x" + s).substring(1).toStdString(), bytes);
    EXPECT_EQ((" " + s + " ").trim().toStdString(), bytes);
    EXPECT_EQ(juce::File("/music/" + s + ".wav").getFileNameWithoutExtension().toStdString(),
              bytes);

    const auto* back = s.toUTF16().getAddress();
    for (size_t i = 0; i < std::size(units); ++i)
        EXPECT_EQ(static_cast<juce::uint16>(back[i]), static_cast<juce::uint16>(units[i])) << i;
}

TEST(Utf8Conversion, NarrowTextTakesEachByteAsACharacter)
{
    // The framework's String (const char*) reads Latin-1, not UTF-8: each byte one character,
    // already within its buffer.
    const juce::String s("Preis 5\x80 - Aufnahme.wav");
    EXPECT_EQ(s.length(), 23);
    EXPECT_EQ(s[7], static_cast<juce::juce_wchar>(0x80));
    expectReadable(s, "String (const char*)");
}

} // namespace
} // namespace tambrelo::test
