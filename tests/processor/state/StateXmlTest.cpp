#include "processor/state/StateXml.h"

#include "engine/model/FillStyle.h"
#include "processor/state/FillStyleTable.h"
#include "processor/state/StateText.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace tambrelo
{
namespace
{

juce::String blockText(const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8(static_cast<const char*>(block.getData()) + 8,
                                  (int)block.getSize() - 9);
}

// An element of our tag with the given attributes, for reading.
std::optional<PluginSettings>
readAttributes(std::initializer_list<std::pair<const char*, const char*>> attributes,
               const PluginSettings& current = {})
{
    juce::XmlElement xml(stateTag);
    for (const auto& [name, value] : attributes)
        xml.setAttribute(name, value);
    return readStateXml(xml, current);
}

TEST(StateXml, DefaultStateIsWrittenExactly)
{
    juce::MemoryBlock block;
    writeStateBlock(PluginSettings{}, block);

    const juce::String slot = "HasValue=\"0\" presetNStyle=\"edm\" presetNBreakSensitivity=\"5.0\" "
                              "presetNBuildSensitivity=\"5.0\" presetNDropSensitivity=\"5.0\" "
                              "presetNCreativity=\"5.0\" presetNStability=\"5.0\" "
                              "presetNFillFrequency=\"5.0\" presetNFillStyle=\"Classic\"";
    juce::String slots;
    for (int i = 0; i < 3; ++i)
        slots << " preset" << i << slot.replace("presetN", "preset" + juce::String(i));

    const juce::String expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <QuorvalentCadrilloState version=\"2.1.0\" "
        "controlScale=\"10\" selectedStyle=\"edm\" engineMode=\"Preview\" "
        "breakSensitivity=\"5.0\" buildSensitivity=\"5.0\" dropSensitivity=\"5.0\" "
        "creativity=\"5.0\" stability=\"5.0\" fillFrequency=\"5.0\" fillStyle=\"Classic\" "
        "activeControlPresetSlot=\"0\"" +
        slots + "/>";
    EXPECT_EQ(blockText(block), expected);

    // The wrapper: magic "VC2!", the text's length, the text, a zero byte.
    const auto* bytes = static_cast<const juce::uint8*>(block.getData());
    EXPECT_EQ(juce::String::fromUTF8((const char*)bytes, 4), "VC2!");
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), (juce::uint32)block.getSize() - 9);
    EXPECT_EQ(bytes[block.getSize() - 1], 0);

    auto xml = makeStateXml(PluginSettings{});
    EXPECT_EQ(xml->getNumAttributes(), 39);
    EXPECT_EQ(xml->getAttributeName(38), "preset2FillStyle");
}

TEST(StateXml, NonDefaultSettingsSurviveARoundTrip)
{
    PluginSettings settings;
    settings.selectedStyle = "trap";
    settings.engineMode = EngineMode::stable;
    settings.controls = {0.7f, 1.0f, 10.0f, 0.0f, 3.25f, 9.9f, FillStyle::drumStop};
    settings.activeControlPresetSlot = 2;
    settings.presetSlots[1] = {true, "house", {1.5f, 2.5f, 3.5f, 4.5f, 0.1f, 6.5f, 2}};
    settings.presetSlots[2] = {false, "", {0.5f, 5, 5, 5, 5, 5, 3}};

    juce::MemoryBlock block;
    writeStateBlock(settings, block);
    const auto read = readStateBlock(block.getData(), (int)block.getSize(), PluginSettings{});
    ASSERT_TRUE(read.has_value());

    EXPECT_EQ(read->selectedStyle, "trap");
    EXPECT_EQ(read->engineMode, EngineMode::stable);
    EXPECT_EQ(read->activeControlPresetSlot, 2);
    EXPECT_FLOAT_EQ(read->controls.breakSensitivity, 0.7f); // not taken for a legacy value
    EXPECT_FLOAT_EQ(read->controls.buildSensitivity, 1.0f);
    EXPECT_FLOAT_EQ(read->controls.stability, 3.25f);
    EXPECT_FLOAT_EQ(read->controls.fillFrequency, 9.9f);
    EXPECT_EQ(read->controls.fillStyle, FillStyle::drumStop);
    for (int i = 0; i < 3; ++i)
    {
        const auto& a = settings.presetSlots[(size_t)i];
        const auto& b = read->presetSlots[(size_t)i];
        EXPECT_EQ(b.hasValue, a.hasValue) << i;
        EXPECT_EQ(b.style, a.style) << i;
        EXPECT_FLOAT_EQ(b.controls.breakSensitivity, a.controls.breakSensitivity) << i;
        EXPECT_FLOAT_EQ(b.controls.stability, a.controls.stability) << i;
        EXPECT_EQ(b.controls.fillStyle, a.controls.fillStyle) << i;
    }
}

TEST(StateXml, LegacyControlScale)
{
    struct Case
    {
        const char* scale; // nullptr: attribute absent
        const char* value;
        float expected;
    };
    const Case cases[] = {
        {nullptr, "0.7", 7.0f},  {"10", "0.7", 0.7f},     {nullptr, "1.5", 1.5f},
        {nullptr, "1.0", 10.0f}, {"9", "0.5", 5.0f},      {"10abc", "0.5", 0.5f},
        {"abc", "0.5", 5.0f},    {nullptr, "-0.5", 0.0f}, {"4294967306", "0.5", 0.5f},
    };
    for (const auto& c : cases)
    {
        juce::XmlElement xml(stateTag);
        if (c.scale != nullptr)
            xml.setAttribute("controlScale", c.scale);
        xml.setAttribute("breakSensitivity", c.value);
        xml.setAttribute("preset1Creativity", c.value);
        const auto read = readStateXml(xml, PluginSettings{});
        ASSERT_TRUE(read.has_value());
        EXPECT_FLOAT_EQ(read->controls.breakSensitivity, c.expected)
            << (c.scale ? c.scale : "-") << " " << c.value;
        EXPECT_FLOAT_EQ(read->presetSlots[1].controls.creativity, c.expected);
    }
}

TEST(StateXml, IllFormedAttributesReadSafely)
{
    const auto huge = juce::String::repeatedString("9", 400);
    const auto read = readAttributes({{"controlScale", "10"},
                                      {"breakSensitivity", "nan"},
                                      {"buildSensitivity", "inf"},
                                      {"dropSensitivity", "-inf"},
                                      {"creativity", "1e300"},
                                      {"stability", huge.toRawUTF8()},
                                      {"fillFrequency", "loud"},
                                      {"fillStyle", "  tOm FiLl "},
                                      {"activeControlPresetSlot", "99999999999999999999"},
                                      {"selectedStyle", "EDM"},
                                      {"engineMode", ""},
                                      {"preset0HasValue", " yes"},
                                      {"preset1HasValue", "true"},
                                      {"preset2HasValue", "0"},
                                      {"preset0FillStyle", "BOUNCE"},
                                      {"preset1Style", ""},
                                      {"preset2Creativity", "5e4294967296"},
                                      {"preset2Stability", "-5e4294967296"},
                                      {"preset2DropSensitivity", "7e-4294967296"}});
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->controls.breakSensitivity, 0.0f);
    EXPECT_EQ(read->controls.buildSensitivity, 0.0f);
    EXPECT_EQ(read->controls.dropSensitivity, 0.0f);
    EXPECT_EQ(read->controls.creativity, 10.0f);
    EXPECT_EQ(read->controls.stability, 0.0f); // 400 nines read as infinity
    EXPECT_EQ(read->controls.fillFrequency, 0.0f);
    EXPECT_EQ(read->controls.fillStyle, FillStyle::tomFill);
    EXPECT_EQ(read->activeControlPresetSlot, 2);
    EXPECT_EQ(read->selectedStyle, "edm");
    EXPECT_EQ(read->engineMode, EngineMode::stable);
    EXPECT_TRUE(read->presetSlots[0].hasValue);
    EXPECT_TRUE(read->presetSlots[1].hasValue);
    EXPECT_FALSE(read->presetSlots[2].hasValue);
    EXPECT_EQ(read->presetSlots[0].controls.fillStyle, 0);
    EXPECT_EQ(read->presetSlots[1].style, "");
    EXPECT_EQ(read->presetSlots[2].style, "edm");
    // An exponent beyond any double is an infinity, held to 0 as the others; a tiny one is 0.
    EXPECT_EQ(read->presetSlots[2].controls.creativity, 0.0f);
    EXPECT_EQ(read->presetSlots[2].controls.stability, 0.0f);
    EXPECT_EQ(read->presetSlots[2].controls.dropSensitivity, 0.0f);
}

TEST(StateXml, MissingAttributesTakeTheirDefaults)
{
    PluginSettings current;
    current.presetSlots[2].controls.stability = 8.0f;
    current.presetSlots[0].controls.creativity = 0.5f; // a legacy read scales it

    const auto read = readAttributes({}, current);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->selectedStyle, "edm");
    EXPECT_EQ(read->engineMode, EngineMode::preview);
    EXPECT_EQ(read->activeControlPresetSlot, 0);
    EXPECT_EQ(read->controls.breakSensitivity, 5.0f);
    EXPECT_FALSE(read->presetSlots[2].hasValue);
    EXPECT_EQ(read->presetSlots[2].controls.stability, 8.0f);
    EXPECT_EQ(read->presetSlots[0].controls.creativity, 5.0f);

    for (const auto& [text, mode] :
         {std::pair{"PREVIEW", 1}, {" preview ", 1}, {"Stable", 0}, {"fast", 0}})
        EXPECT_EQ(readAttributes({{"engineMode", text}})->engineMode, mode) << text;
    for (const auto& [text, slot] :
         {std::pair{"7", 2}, {"-1", 0}, {"one", 0}, {" 1", 1}, {"-99999999999", 0}})
        EXPECT_EQ(readAttributes({{"activeControlPresetSlot", text}})->activeControlPresetSlot,
                  slot)
            << text;
}

TEST(StateXml, BlocksThatAreNotOursAreIgnored)
{
    juce::MemoryBlock good;
    writeStateBlock(PluginSettings{}, good);
    const auto* bytes = static_cast<const char*>(good.getData());
    const int size = (int)good.getSize();

    EXPECT_FALSE(readStateBlock(nullptr, 100, {}));
    EXPECT_FALSE(readStateBlock(bytes, 8, {}));
    EXPECT_FALSE(readStateBlock(bytes, 0, {}));

    juce::MemoryBlock wrongMagic(good);
    static_cast<char*>(wrongMagic.getData())[0] = 'X';
    EXPECT_FALSE(readStateBlock(wrongMagic.getData(), size, {}));

    for (juce::uint32 length : {0u, 0x80000000u})
    {
        juce::MemoryBlock badLength(good);
        auto* out = static_cast<juce::uint8*>(badLength.getData()) + 4;
        for (int i = 0; i < 4; ++i)
            out[i] = (juce::uint8)(length >> (8 * i));
        EXPECT_FALSE(readStateBlock(badLength.getData(), size, {})) << length;
    }

    // Truncated: the text stops inside the element.
    EXPECT_FALSE(readStateBlock(bytes, size / 2, {}));

    juce::MemoryBlock other;
    juce::AudioProcessor::copyXmlToBinary(juce::XmlElement("SomeOtherState"), other);
    EXPECT_FALSE(readStateBlock(other.getData(), (int)other.getSize(), {}));

    // The tag is compared ignoring case; a length beyond the block reads what is there.
    juce::MemoryBlock lowerTag;
    juce::AudioProcessor::copyXmlToBinary(juce::XmlElement("quorvalentcadrillostate"), lowerTag);
    auto* lengthBytes = static_cast<juce::uint8*>(lowerTag.getData()) + 4;
    lengthBytes[2] = 0x7f;
    EXPECT_TRUE(readStateBlock(lowerTag.getData(), (int)lowerTag.getSize(), {}));
}

// A block around raw text bytes, as a host hands it back.
juce::MemoryBlock rawBlock(const std::string& text)
{
    juce::MemoryOutputStream out;
    out.write("VC2!", 4);
    out.writeInt((int)text.size());
    out.write(text.data(), text.size());
    out.writeByte(0);
    return out.getMemoryBlock();
}

std::optional<PluginSettings> readRaw(const std::string& text)
{
    const auto block = rawBlock(text);
    return readStateBlock(block.getData(), (int)block.getSize(), {});
}

const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

std::string stateWithStyle(const std::string& style)
{
    return declaration + "<QuorvalentCadrilloState selectedStyle=\"" + style + "\"/>";
}

// An element of ours with `count` attributes of new names, the last `onChild` of them on a
// child element whose tag name is `childTag`.
std::string stateWithAttributes(int count, int onChild = 0, const std::string& childTag = "c")
{
    std::string root = declaration + "<QuorvalentCadrilloState selectedStyle=\"pop\"";
    std::string child = "<" + childTag;
    for (int i = 1; i < count; ++i)
        (i < count - onChild ? root : child) += " a" + std::to_string(i) + "=\"\"";
    return onChild == 0 ? root + "/>" : root + ">" + child + "/></QuorvalentCadrilloState>";
}

// Texts the framework's parser reads past its buffer, loops on or recurses into without end:
// each is an ignored block, found before it is parsed.
TEST(StateXml, TextsTheParserCannotBeTrustedWithAreIgnored)
{
    const std::string cases[] = {
        stateWithStyle("ed\xbem"),                         // lone continuation byte
        declaration + "<QuorvalentCadrilloState a=\"\xff", // read past the end ...
        declaration + "<QuorvalentCadrilloState a=\"x\xe2",
        declaration + "<QuorvalentCadrilloState>\xff",
        declaration + "<QuorvalentCadrilloState a=\"\xbe&#x",
        declaration + "\xff" + "<QuorvalentCadrilloState/>",          // invalid lead byte
        stateWithStyle("edm\xff"),                                    // ... at a quote
        stateWithStyle("edm") + "\xe2\x82",                           // sequence cut off at the end
        stateWithStyle("\xe2\x82"),                                   // ... before a quote
        stateWithStyle("\xf0\x9f\x98"),                               // four bytes cut to three
        stateWithStyle("\xc0\xa2"),                                   // overlong quote
        stateWithStyle("\xed\xa0\x80"),                               // surrogate
        stateWithStyle("\xf4\x90\x80\x80"),                           // above U+10FFFF
        stateWithStyle("\xf8\x88\x80\x80\x80"),                       // five-byte form
        stateWithStyle("edm\xff") + std::string("\0", 1),             // ... before a NUL
        declaration + "<QuorvalentCadrilloState selectedStyle=\"&#x", // reference cut off
        declaration + "<QuorvalentCadrilloState selectedStyle=\"&#",
        declaration + "<QuorvalentCadrilloState selectedStyle=\"&",
        stateWithStyle("&#x;"),
        stateWithStyle("&#;"),
        stateWithStyle("&#0;"),
        stateWithStyle("&#x110000;"),
        stateWithStyle("&#55296;"),         // a surrogate's number
        stateWithStyle("&#0000000000065;"), // more digits than it reads
        stateWithStyle("&#x41"),            // no semicolon
        stateWithStyle("&#6x;"),
        stateWithStyle("&edm;"), // named, not predefined
        stateWithStyle("a & b"),
        // An entity that expands into itself: the parser recurses until the stack runs out.
        declaration + "<!DOCTYPE s [<!ENTITY a \"&xa;\">]>" + stateWithStyle("&a;"),
        // Nesting that runs the parser's recursion out of stack.
        declaration + "<QuorvalentCadrilloState>" +
            juce::String::repeatedString("<a>", 100000).toStdString(),
        // A processing instruction inside the element, then text: the parser never moves on.
        declaration + "<QuorvalentCadrilloState><?x?>y</QuorvalentCadrilloState>",
        "<QuorvalentCadrilloState> <?x?>y</QuorvalentCadrilloState>",
        declaration + "<QuorvalentCadrilloState><?x?> <!-- c --> y</QuorvalentCadrilloState>",
        // Cut off: the parser returns the element read so far as if it were whole.
        declaration + "<QuorvalentCadrilloState",
        declaration + "<QuorvalentCadrilloState selectedStyle=\"pop\" dropSensitivity=",
        declaration + "<QuorvalentCadrilloState selectedStyle=\"pop\" dropSensitivity=\"2\"",
        declaration + "<QuorvalentCadrilloState selectedStyle=\"pop\">",
        declaration + "<QuorvalentCadrilloState><!-- c --></QuorvalentCadrillo",
        declaration + "<!-- a comment cut off <QuorvalentCadrilloState/>",
        // A value without quotes ends the parser's attributes early.
        declaration + "<QuorvalentCadrilloState selectedStyle=pop dropSensitivity=\"2\"/>",
        declaration + "text <QuorvalentCadrilloState/>",
        stateWithStyle("edm\xff -->"),
        declaration + "<!-- \xff --><QuorvalentCadrilloState/>",
        // Longer than any feel text of ours: a value of entities the parser appends one by one.
        stateWithStyle(juce::String::repeatedString("&amp;", 26215).toStdString()),
        // The parser pools every name it reads, in one sorted table that grows with each
        // restore: more attributes or longer names than a state of ours could have.
        stateWithAttributes(maxStateAttributes + 1),
        stateWithAttributes(maxStateAttributes + 1, 10),
        stateWithAttributes(2, 1, std::string(maxStateNameBytes + 1, 'c')),
        declaration + "<QuorvalentCadrilloState " + std::string(maxStateNameBytes + 1, 'n') +
            "=\"pop\"/>",
    };
    for (const auto& text : cases)
    {
        SCOPED_TRACE(
            juce::String(juce::CharPointer_UTF8(text.substr(0, 120).c_str())).toStdString());
        EXPECT_FALSE(isReadableStateText(text.data(), text.size()));
        EXPECT_FALSE(readRaw(text).has_value());
    }
}

// Well-formed UTF-8, every reference the parser reads and a state near the size bound restore.
TEST(StateXml, WellFormedTextsAroundTheBoundsRestore)
{
    const struct
    {
        std::string style;
        const char* expected; // UTF-8
    } cases[] = {
        {"\xc3\xa9"
         "dm",
         "\xc3\xa9"
         "dm"},                                   // two bytes
        {"\xe2\x82\xac", "\xe2\x82\xac"},         // three
        {"\xf0\x9f\xa5\x81", "\xf0\x9f\xa5\x81"}, // four
        {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"}, // the last code point
        {"&#233;&#x20AC;&#X1f941;", "\xc3\xa9\xe2\x82\xac\xf0\x9f\xa5\x81"},
        {"&#1114111;", "\xf4\x8f\xbf\xbf"},
        {"&amp;&lt;&gt;&quot;&apos;&AMP;&Quot;", "&<>\"'&\""},
        {"&#10;&#9;x", "\n\tx"},
    };
    for (const auto& c : cases)
    {
        const auto settings = readRaw(stateWithStyle(c.style));
        ASSERT_TRUE(settings.has_value()) << c.style;
        EXPECT_EQ(settings->selectedStyle, juce::String(juce::CharPointer_UTF8(c.expected)))
            << c.style;
    }

    // The text ends at its first NUL, as the parser reads it: what follows is never looked at.
    EXPECT_TRUE(readRaw(stateWithStyle("edm") + std::string("\0\xff\xbe&#", 5)).has_value());
    EXPECT_FALSE(readRaw(stateWithStyle(std::string("e\0\xff", 3))).has_value());

    // Comments and processing instructions up to the bound of markup openings.
    std::string commented = declaration;
    for (int i = 2; i < maxStateMarkupOpenings; ++i)
        commented += i % 2 == 0 ? "<!-- a comment -->" : "<?pi x?>";
    EXPECT_TRUE(readRaw(commented + "<QuorvalentCadrilloState/>").has_value());
    EXPECT_FALSE(readRaw(commented + "<!-- one more --><QuorvalentCadrilloState/>").has_value());

    // Attributes up to their bound over the element and a child, names up to theirs.
    const std::string longestName(maxStateNameBytes, 'n');
    for (const auto& text : {
             stateWithAttributes(maxStateAttributes),
             stateWithAttributes(maxStateAttributes, 100, longestName),
             declaration + "<QuorvalentCadrilloState " + longestName +
                 "=\"\" selectedStyle=\"pop\"/>",
         })
    {
        SCOPED_TRACE(text.substr(0, 120));
        const auto settings = readRaw(text);
        ASSERT_TRUE(settings.has_value());
        EXPECT_EQ(settings->selectedStyle, "pop");
    }

    // A value of exactly the value bound is read, and a text of exactly the size bound; one
    // byte more is not.
    const std::string longestValue(maxStateValueBytes, 'p');
    EXPECT_TRUE(readRaw(stateWithStyle(longestValue)).has_value());
    EXPECT_FALSE(readRaw(stateWithStyle(longestValue + "p")).has_value());
    std::string longest = declaration + "<QuorvalentCadrilloState";
    for (int i = 0; longest.size() + 40 + maxStateValueBytes < maxStateTextBytes; ++i)
        longest += " a" + std::to_string(i) + "=\"" + longestValue + "\"";
    longest += " z=\"\"/>";
    longest.insert(longest.size() - 3, maxStateTextBytes - longest.size(), 'p');
    ASSERT_EQ(longest.size(), maxStateTextBytes);
    EXPECT_TRUE(readRaw(longest).has_value());
    EXPECT_FALSE(readRaw(longest + " ").has_value());

    // Valid forms around the element: '&' in comment and CDATA bodies, '<?' in a comment, an
    // instruction after the element or inside it with no text after it; nothing after the
    // element is read.
    const std::string element = "<QuorvalentCadrilloState selectedStyle=\"pop\"";
    for (const auto& text : {
             declaration + "<!-- R&B preset -->" + element + "/>",
             declaration + element + "><!-- R&B preset --></QuorvalentCadrilloState>",
             declaration + element + "><![CDATA[R&B]]></QuorvalentCadrilloState>",
             declaration + element + "/><?x?>",
             declaration + element + "><?x?></QuorvalentCadrilloState>",
             declaration + element + "><?x?> <!-- c --> </QuorvalentCadrilloState>",
             declaration + "<!-- <?x -->" + element + "/>",
             declaration + element + "/><?x?> &# <",
             declaration + element + " \n preset0Style = 'a&amp;b' />",
             declaration + element + ">text &amp; more<!-- c -->text</QuorvalentCadrilloState>",
         })
    {
        SCOPED_TRACE(text);
        const auto settings = readRaw(text);
        ASSERT_TRUE(settings.has_value());
        EXPECT_EQ(settings->selectedStyle, "pop");
    }

    // What we write is always read back, the text bound counted in the wrapper's own length.
    PluginSettings settings;
    settings.selectedStyle = juce::String(juce::CharPointer_UTF8("caf\xc3\xa9 \xf0\x9f\xa5\x81\n"));
    juce::MemoryBlock block;
    writeStateBlock(settings, block);
    const auto read = readStateBlock(block.getData(), (int)block.getSize(), {});
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->selectedStyle, settings.selectedStyle);
}

// Whatever feel texts the plug-in holds, the block it writes reads back whole: long ones as
// they are, longer ones cut when they are stored, before they are written.
TEST(StateXml, StatesWeWriteReadBackWhole)
{
    const auto repeated = [](juce::juce_wchar c, int n)
    { return juce::String::repeatedString(juce::String::charToString(c), n); };
    const struct
    {
        juce::String text;
        int storedLength;
        bool inEverySlot; // else the current feel alone
    } cases[] = {
        {repeated(0x4e2d, 2100), 2100, true},     // 8-byte references: 68,193 bytes
        {repeated(0xe9, 21000), 21000, false},    // 6-byte references
        {repeated(0xe9, 30000), 21845, false},    // cut at the bound
        {repeated(0x1f941, 20000), 14563, false}, // 9-byte references
        {repeated('P', 140000), 131072, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.storedLength);
        PluginSettings settings;
        settings.selectedStyle = storedStyleId(c.text);
        if (c.inEverySlot)
            for (auto& slot : settings.presetSlots)
                slot.style = lowerCaseStyleText(c.text);
        EXPECT_EQ(settings.selectedStyle.length(), c.storedLength);

        juce::MemoryBlock block;
        writeStateBlock(settings, block);
        EXPECT_LE(block.getSize(), maxStateTextBytes);
        if (c.storedLength == 2100)
        {
            EXPECT_EQ(block.getSize(), 68193u);
        }
        const auto read = readStateBlock(block.getData(), (int)block.getSize(), {});
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->selectedStyle, settings.selectedStyle);
        for (size_t i = 0; i < read->presetSlots.size(); ++i)
            EXPECT_EQ(read->presetSlots[i].style, settings.presetSlots[i].style);
    }
}

// Every ASCII character, and every length of reference the others take.
TEST(StateXml, SavedAttributeBytesAreWhatTheWriterWrites)
{
    std::vector<juce::juce_wchar> characters;
    for (juce::juce_wchar c = 1; c < 0x100; ++c)
        characters.push_back(c);
    for (juce::juce_wchar c : {0x3e7, 0x3e8, 0x270f, 0x2710, 0xd7ff, 0xe000, 0xffff, 0x10000,
                               0x1869f, 0x186a0, 0xf423f, 0xf4240, 0x10ffff})
        characters.push_back(c);

    const auto format = juce::XmlElement::TextFormat().singleLine().withoutHeader();
    for (const auto c : characters)
    {
        juce::XmlElement xml("a");
        xml.setAttribute("v", juce::String::charToString(c));
        const auto written = xml.toString(format).getNumBytesAsUTF8() - std::strlen("<a v=\"\"/>");
        EXPECT_EQ(savedAttributeBytes(c), written) << "U+" << juce::String::toHexString((int)c);
    }
}

// The writer escapes '"' in six bytes, '<' and '>' in four and leaves most punctuation as it is;
// a feel is cut where its text, so written, reaches the bound, whether a setter or a restore
// gave it, and the block then written is read back whole by a new instance.
TEST(StateXml, FeelTextsAreCutAsTheWriterWritesThem)
{
    const auto repeated = [](const juce::String& piece, int n)
    { return juce::String::repeatedString(piece, n); };
    const int bound = (int)maxSavedStyleTextBytes;
    const auto quotes = [&](int n) { return repeated("\"", n); };
    const auto unreadable = juce::String::charToString(0xd800) +
                            juce::String::charToString(0x110000); // no Unicode characters

    enum class Given
    {
        setter,
        presetSlot,
        restore, // the text as it stands between double quotes in a state
        restoreSingleQuoted,
    };
    const struct
    {
        const char* name;
        Given given;
        juce::String text;
        juce::String stored;
    } cases[] = {
        {"26,214 quotes", Given::setter, quotes(26214), quotes(bound / 6)},
        {"26,214 quotes in a slot", Given::presetSlot, quotes(26214), quotes(bound / 6)},
        {"131,057 letters and 3 quotes", Given::setter, repeated("p", 131057) + quotes(3),
         repeated("p", 131057) + quotes(2)},
        {"26,214 quotes as &#34;", Given::restore, repeated("&#34;", 26214), quotes(bound / 6)},
        {"raw quotes between single quotes", Given::restoreSingleQuoted, quotes(bound),
         quotes(bound / 6)},
        {"raw tabs between single quotes", Given::restoreSingleQuoted, repeated("\t", bound),
         repeated("\t", bound / 4)},
        {"'<' and '>'", Given::setter, repeated("<>", 20000), repeated("<>", bound / 8)},
        {"'&'", Given::setter, repeated("&", 30000), repeated("&", bound / 5)},
        {"punctuation the writer leaves", Given::setter, repeated(".'/", 50000),
         repeated(".'/", 50000).substring(0, bound)},
        {"characters the state cannot carry", Given::setter, "a" + unreadable + "b", "ab"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PluginSettings settings;
        switch (c.given)
        {
        case Given::setter:
            settings.selectedStyle = storedStyleId(c.text);
            break;
        case Given::presetSlot:
            saveControlPreset(settings, 1, c.text, {});
            break;
        case Given::restore:
        case Given::restoreSingleQuoted:
        {
            const auto quote = c.given == Given::restore ? "\"" : "'";
            const auto restored =
                readRaw(declaration + "<QuorvalentCadrilloState selectedStyle=" + quote +
                        c.text.toStdString() + quote + "/>");
            EXPECT_TRUE(restored.has_value());
            settings = restored.value_or(settings);
            break;
        }
        }
        // Compared without printing texts of 128 KiB.
        EXPECT_EQ(settings.selectedStyle.length(), c.stored.length());
        EXPECT_TRUE(settings.selectedStyle == c.stored);

        juce::MemoryBlock block;
        writeStateBlock(settings, block);
        const auto read = readStateBlock(block.getData(), (int)block.getSize(), {});
        EXPECT_TRUE(read.has_value());
        if (!read.has_value())
            continue;
        EXPECT_TRUE(read->selectedStyle == settings.selectedStyle);
        EXPECT_TRUE(read->presetSlots[1].style == settings.presetSlots[1].style);
    }
}

TEST(StateXml, LeadingIntegerSaturates)
{
    EXPECT_EQ(leadingInteger("  42abc"), 42);
    EXPECT_EQ(leadingInteger("-7"), -7);
    EXPECT_EQ(leadingInteger("+7"), 0);
    EXPECT_EQ(leadingInteger(""), 0);
    EXPECT_EQ(leadingInteger("2147483647"), std::numeric_limits<int>::max());
    EXPECT_EQ(leadingInteger("2147483648"), std::numeric_limits<int>::max());
    EXPECT_EQ(leadingInteger("-2147483648"), std::numeric_limits<int>::lowest());
    EXPECT_EQ(leadingInteger("-99999999999999"), std::numeric_limits<int>::lowest());
}

TEST(FillStyleTable, NamesAndLookUps)
{
    EXPECT_EQ(fillStyleToName(9), "Classic");
    EXPECT_EQ(fillStyleToName(-1), "Classic");
    EXPECT_EQ(fillStyleToName(3), "Snare Build");
    EXPECT_EQ(fillStyleFromName("Drum Stop"), 4);
    EXPECT_EQ(fillStyleFromName(" syncopated "), 1);
    EXPECT_EQ(fillStyleFromName("TOM FILL"), 2); // the caption equals the name here
    EXPECT_EQ(fillStyleFromName("ROLLS"), 0);
    EXPECT_EQ(fillStyleFromName(""), 0);
    for (const auto& entry : fillStyleTable)
        EXPECT_EQ(fillStyleFromName(fillStyleToName(entry.id)), entry.id);
}

} // namespace
} // namespace tambrelo
