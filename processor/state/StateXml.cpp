/*
 * Converts PluginSettings to a single XML element of attributes and back, wrapped in the
 * framework's binary block for the host. To write, makeStateXml builds the element and
 * copyXmlToBinary wraps it. To read, readStateBlock checks the block's header and text with
 * isReadableStateText before getXmlFromBinary parses it, and readStateXml then pulls out each
 * field. The six float controls go through one table of member pointers, once under plain names
 * and once per preset slot under a "preset<index>" prefix. States without controlScale are read on
 * the old 0..1 scale.
 */
#include "processor/state/StateXml.h"

#include "engine/model/NumberReading.h"
#include "processor/state/FillStyleTable.h"
#include "processor/state/StateText.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <limits>

namespace tambrelo
{
namespace
{

// A state without controlScale counts as scale 1, below currentControlScale, so readControl
// rescales its values.
constexpr int legacyControlScale = 1;    // a state without "controlScale"
constexpr double legacyControlTop = 1.0; // the top of the old 0..1 scale
constexpr float legacyScaleFactor = 10.0f;

// The framework's binary XML wrapper: "VC2!", the text's length, the text, a zero byte.
constexpr juce::uint32 blockMagic = 0x21324356;
// Four bytes of magic number followed by four bytes of text length, both little-endian.
constexpr int blockHeaderBytes = 8;

// Far outside the control range, but narrowing it to a float stays defined.
constexpr double controlReadLimit = 1.0e6;

// mainName stands alone, while presetName is appended to the slot prefix: for example, slot 2's
// stability is saved as "preset2Stability".
struct ControlField
{
    float DspControls::*member;
    const char* mainName;   // attribute of the current controls
    const char* presetName; // attribute suffix of a slot, after "preset" + index
};

constexpr ControlField controlFields[] = {
    {&DspControls::breakSensitivity, "breakSensitivity", "BreakSensitivity"},
    {&DspControls::buildSensitivity, "buildSensitivity", "BuildSensitivity"},
    {&DspControls::dropSensitivity, "dropSensitivity", "DropSensitivity"},
    {&DspControls::creativity, "creativity", "Creativity"},
    {&DspControls::stability, "stability", "Stability"},
    {&DspControls::fillFrequency, "fillFrequency", "FillFrequency"},
};

juce::String presetPrefix(int index)
{
    return "preset" + juce::String(index);
}

void writeControls(juce::XmlElement& xml, const DspControls& controls, const juce::String& prefix)
{
    for (const auto& field : controlFields)
        xml.setAttribute(prefix.isEmpty() ? juce::String(field.mainName)
                                          : prefix + field.presetName,
                         (double)(controls.*field.member));
    xml.setAttribute(prefix.isEmpty() ? juce::String("fillStyle") : prefix + "FillStyle",
                     fillStyleToName(controls.fillStyle));
}

// The number as the framework reads it, but checked: an exponent beyond any double is an
// infinity. What cannot be a control is held to 0.
float readControl(const juce::XmlElement& xml, const juce::String& name, float fallback, int scale)
{
    float value = fallback;
    if (xml.hasAttribute(name))
    {
        const double read = leadingNumber(xml.getStringAttribute(name));
        // Anything non-finite becomes 0, and finite values are first held to plus or minus 1e6, so
        // the cast to float stays in range.
        value = std::isfinite(read) ? (float)juce::jlimit(-controlReadLimit, controlReadLimit, read)
                                    : 0.0f;
    }
    // A value up to 1.0 on the old scale is multiplied by 10, so 0.7 becomes 7.0. One above 1.0 is
    // taken as already on the new scale. A fallback is rescaled the same way.
    if (scale < currentControlScale && value <= (float)legacyControlTop)
        value *= legacyScaleFactor;
    return clampControl(value);
}

// Starting from a copy of defaults keeps every DspControls member outside controlFields and
// fillStyle at its default.
DspControls readControls(const juce::XmlElement& xml, const DspControls& defaults,
                         const juce::String& prefix, int scale)
{
    DspControls controls = defaults;
    for (const auto& field : controlFields)
        controls.*field.member = readControl(
            xml, prefix.isEmpty() ? juce::String(field.mainName) : prefix + field.presetName,
            defaults.*field.member, scale);
    controls.fillStyle = fillStyleFromName(xml.getStringAttribute(
        prefix.isEmpty() ? juce::String("fillStyle") : prefix + "FillStyle"));
    return controls;
}

} // namespace

int leadingInteger(const juce::String& text) noexcept
{
    auto s = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *s == '-';
    if (negative)
        ++s;

    // Accumulated as a negative number, whose range holds the int's lowest value.
    constexpr int lowest = std::numeric_limits<int>::lowest();
    int value = 0;
    // Reading stops at the first non-digit. The test asks whether value * 10 - digit would fall
    // below lowest: "2147483648" lands exactly on lowest and passes, while one more digit
    // saturates.
    for (auto c = *s; c >= '0' && c <= '9'; c = *++s)
    {
        const int digit = (int)(c - '0');
        if (value < (lowest + digit) / 10)
        {
            value = lowest;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // Negating lowest would overflow, so a value that reached it comes back as the int's maximum:
    // "2147483648" gives 2147483647, and "-2147483648" keeps lowest.
    return value == lowest ? std::numeric_limits<int>::max() : -value;
}

std::unique_ptr<juce::XmlElement> makeStateXml(const PluginSettings& settings)
{
    auto xml = std::make_unique<juce::XmlElement>(stateTag);
    xml->setAttribute("version", stateVersion);
    xml->setAttribute("controlScale", juce::String(currentControlScale));
    xml->setAttribute("selectedStyle", settings.selectedStyle);
    xml->setAttribute("engineMode", engineModeLabel(settings.engineMode));
    writeControls(*xml, settings.controls, {});
    xml->setAttribute("activeControlPresetSlot", settings.activeControlPresetSlot);

    for (int i = 0; i < numControlPresetSlots; ++i)
    {
        const auto& slot = settings.presetSlots[(size_t)i];
        const auto prefix = presetPrefix(i);
        xml->setAttribute(prefix + "HasValue", slot.hasValue ? "1" : "0");
        xml->setAttribute(prefix + "Style", slot.style);
        writeControls(*xml, slot.controls, prefix);
    }
    return xml;
}

std::optional<PluginSettings> readStateXml(const juce::XmlElement& xml,
                                           const PluginSettings& current)
{
    if (!xml.getTagName().equalsIgnoreCase(stateTag))
        return std::nullopt;

    // A controlScale that is present but unreadable reads as 0, which also counts as the old
    // scale.
    const int scale = xml.hasAttribute("controlScale")
                          ? leadingInteger(xml.getStringAttribute("controlScale"))
                          : legacyControlScale;

    PluginSettings settings;
    settings.controls = readControls(xml, DspControls{}, {}, scale);
    settings.selectedStyle = storedStyleId(xml.getStringAttribute("selectedStyle", defaultStyleId));
    // Only "preview", trimmed and ignoring case, selects preview. Any other text selects stable,
    // and a missing attribute defaults to preview.
    settings.engineMode =
        xml.getStringAttribute("engineMode", "Preview").trim().equalsIgnoreCase("preview")
            ? EngineMode::preview
            : EngineMode::stable;
    // A missing attribute reads as empty, and so as 0, before presetSlotIndex maps it to a slot.
    settings.activeControlPresetSlot =
        presetSlotIndex(leadingInteger(xml.getStringAttribute("activeControlPresetSlot")));

    for (int i = 0; i < numControlPresetSlots; ++i)
    {
        auto& slot = settings.presetSlots[(size_t)i];
        const auto prefix = presetPrefix(i);
        slot.hasValue = xml.getBoolAttribute(prefix + "HasValue", false);
        // A slot's feel may be saved empty; it stays so until it is recalled.
        slot.style = lowerCaseStyleText(xml.getStringAttribute(prefix + "Style", defaultStyleId));
        // A slot whose attributes are absent keeps the controls it has now, not the defaults used
        // for the main controls.
        slot.controls = readControls(xml, current.presetSlots[(size_t)i].controls, prefix, scale);
    }
    return settings;
}

void writeStateBlock(const PluginSettings& settings, juce::MemoryBlock& destination)
{
    destination.reset();
    juce::AudioProcessor::copyXmlToBinary(*makeStateXml(settings), destination);
}

std::optional<PluginSettings> readStateBlock(const void* data, int sizeInBytes,
                                             const PluginSettings& current)
{
    if (data == nullptr || sizeInBytes <= 0)
        return std::nullopt;
    // The text as the framework unwraps it, checked before its parser sees a byte.
    const auto* bytes = static_cast<const char*>(data);
    // The header is read only when the block has more than its eight bytes, so at least one text
    // byte follows.
    if (sizeInBytes <= blockHeaderBytes || juce::ByteOrder::littleEndianInt(bytes) != blockMagic)
        return std::nullopt;
    // A declared length beyond the block is cut to the bytes actually present, so the scan never
    // reads past the block. A length that comes out 0 or negative as an int is refused.
    const auto textBytes = (int)juce::ByteOrder::littleEndianInt(bytes + 4);
    if (textBytes <= 0 ||
        !isReadableStateText(bytes + blockHeaderBytes,
                             (size_t)juce::jmin(sizeInBytes - blockHeaderBytes, textBytes)))
        return std::nullopt;

    // The framework unwraps and parses the block itself, and a null result means the text did not
    // parse.
    const auto xml = juce::AudioProcessor::getXmlFromBinary(data, sizeInBytes);
    if (xml == nullptr)
        return std::nullopt;
    return readStateXml(*xml, current);
}

} // namespace tambrelo
