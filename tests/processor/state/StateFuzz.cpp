// A deterministic mutation fuzzer for the processor's setStateInformation: it takes well-formed
// state blocks, damages them the ways saved projects get damaged (flipped and dropped bytes,
// truncation, wrong lengths, odd attribute texts, invalid UTF-8, NULs and cut-off references
// inside the XML text), restores each into a processor and checks that the processor then
// saves settings within their ranges. Runs for a bounded time: tambrelo_state_fuzz [seconds].

#include "processor/PluginProcessor.h"
#include "processor/state/StateXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tambrelo
{
namespace
{

using Bytes = std::vector<char>;

Bytes toBytes(const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const char*>(block.getData());
    return Bytes(data, data + block.getSize());
}

Bytes wrap(const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(xml, block);
    return toBytes(block);
}

const char* const oddTexts[] = {"nan",         "-nan",       "inf",  "-inf",
                                "1e309",       "-1e309",     "",     " ",
                                "0x10",        "1,5",        "--1",  "99999999999999999999",
                                "-2147483648", "2147483648", "1.0",  "0.5",
                                "Tom Fill",    "PREVIEW",    "true", "&amp;",
                                "\xc3\xa9",    "\xff\xfe"};

std::vector<Bytes> makeSeeds()
{
    std::vector<Bytes> seeds;
    PluginSettings settings;
    juce::MemoryBlock block;
    writeStateBlock(settings, block);
    seeds.push_back(toBytes(block));

    settings.selectedStyle = "house";
    settings.engineMode = EngineMode::stable;
    settings.controls = {0.5f, 1.0f, 7.5f, 10.0f, 0.0f, 3.3f, 4};
    settings.presetSlots[1] = {true, "trap", {1, 2, 3, 4, 5, 6, 2}};
    settings.activeControlPresetSlot = 1;
    writeStateBlock(settings, block);
    seeds.push_back(toBytes(block));

    // A state from before the 0..10 scale.
    auto legacy = makeStateXml(settings);
    legacy->removeAttribute("controlScale");
    seeds.push_back(wrap(*legacy));

    // Every attribute with an odd text, and an enormous one.
    auto odd = makeStateXml(settings);
    for (int i = 0; i < odd->getNumAttributes(); ++i)
        odd->setAttribute(odd->getAttributeName(i), oddTexts[(size_t)i % std::size(oddTexts)]);
    odd->setAttribute("selectedStyle", juce::String::repeatedString("pop", 20000));
    seeds.push_back(wrap(*odd));
    return seeds;
}

// Bytes the framework's XML parser mistakes: lone continuation bytes, leads that are never
// valid, sequences cut short, overlong forms, surrogates, NULs and references cut off.
const char* const textDamage[] = {
    "\x80",     "\xbe",         "\xbf",     "\xc0",         "\xc1",
    "\xf5",     "\xf8",         "\xfe",     "\xff",         "\xc3",
    "\xe2\x82", "\xf0\x9f\x98", "\xc0\xbc", "\xed\xa0\x80", "\xf4\x90\x80\x80",
    "&#x",      "&#",           "&"};

constexpr int headerBytes = 8; // "VC2!" and the text's length

void setTextLength(Bytes& bytes, juce::uint32 length)
{
    for (int i = 0; i < 4; ++i)
        bytes[(size_t)(4 + i)] = (char)(length >> (8 * i));
}

// Damages the XML text itself and makes the length field cover the damage, so that the parser
// gets to it; often the text then ends right after it, inside a value or an element, where the
// parser's over-reads begin.
void damageText(Bytes& bytes, juce::Random& random)
{
    if (bytes.size() <= (size_t)headerBytes + 1)
        return;
    const int textSize = (int)bytes.size() - headerBytes - 1; // before the wrapper's zero byte
    const int at = headerBytes + random.nextInt(textSize + 1);
    size_t end = (size_t)at + 1;
    if (random.nextInt(4) == 0)
        bytes.insert(bytes.begin() + at, '\0');
    else
    {
        const char* damage = textDamage[(size_t)random.nextInt((int)std::size(textDamage))];
        const auto length = std::strlen(damage);
        bytes.insert(bytes.begin() + at, damage, damage + length);
        end = (size_t)at + length;
    }
    if (random.nextBool())
    {
        bytes.resize(end);
        bytes.push_back('\0');
    }
    if (random.nextInt(4) != 0) // else the length stays as it was
        setTextLength(bytes, (juce::uint32)(bytes.size() - (size_t)headerBytes - 1));
}

void mutate(Bytes& bytes, juce::Random& random)
{
    const int kind = random.nextInt(10);
    const auto size = (int)bytes.size();
    switch (kind)
    {
    case 0: // flip bits
        for (int n = 1 + random.nextInt(8); n > 0 && size > 0; --n)
            bytes[(size_t)random.nextInt(size)] ^= (char)(1 << random.nextInt(8));
        break;
    case 1: // truncate
        bytes.resize((size_t)random.nextInt(size + 1));
        break;
    case 2: // drop a run
        if (size > 0)
        {
            const int at = random.nextInt(size);
            const int length = juce::jmin(size - at, 1 + random.nextInt(64));
            bytes.erase(bytes.begin() + at, bytes.begin() + at + length);
        }
        break;
    case 3: // insert odd text
    {
        const juce::String text = oddTexts[(size_t)random.nextInt((int)std::size(oddTexts))];
        const int at = random.nextInt(size + 1);
        bytes.insert(bytes.begin() + at, text.toRawUTF8(),
                     text.toRawUTF8() + text.getNumBytesAsUTF8());
        break;
    }
    case 4: // overwrite the length field
        if (size >= 8)
        {
            const juce::uint32 lengths[] = {
                0u, 1u, 0x7fffffffu, 0x80000000u, 0xffffffffu, (juce::uint32)random.nextInt()};
            setTextLength(bytes, lengths[(size_t)random.nextInt((int)std::size(lengths))]);
        }
        break;
    case 5: // duplicate a run
        if (size > 0)
        {
            const int at = random.nextInt(size);
            const int length = juce::jmin(size - at, 1 + random.nextInt(256));
            Bytes run(bytes.begin() + at, bytes.begin() + at + length);
            bytes.insert(bytes.begin() + random.nextInt(size + 1), run.begin(), run.end());
        }
        break;
    case 6: // quote and bracket characters
        if (size > 0)
        {
            const char specials[] = {'"', '<', '>', '&', '=', '/', '\0', '\n', '?', '!'};
            bytes[(size_t)random.nextInt(size)] =
                specials[(size_t)random.nextInt((int)std::size(specials))];
        }
        break;
    case 8:
    case 9: // invalid UTF-8, NULs and cut-off references inside the text
        damageText(bytes, random);
        break;
    default: // random bytes
        for (int n = 1 + random.nextInt(16); n > 0 && size > 0; --n)
            bytes[(size_t)random.nextInt(size)] = (char)random.nextInt(256);
        break;
    }
}

bool withinRange(const DspControls& controls)
{
    for (float value :
         {controls.breakSensitivity, controls.buildSensitivity, controls.dropSensitivity,
          controls.creativity, controls.stability, controls.fillFrequency})
        if (!std::isfinite(value) || value < 0.0f || value > 10.0f)
            return false;
    return controls.fillStyle >= 0 && controls.fillStyle <= 4;
}

bool isSound(const PluginSettings& settings)
{
    if (settings.selectedStyle.isEmpty() || !withinRange(settings.controls))
        return false;
    if (settings.engineMode != EngineMode::preview && settings.engineMode != EngineMode::stable)
        return false;
    if (settings.activeControlPresetSlot < 0 || settings.activeControlPresetSlot > 2)
        return false;
    for (const auto& slot : settings.presetSlots)
        if (!withinRange(slot.controls))
            return false;
    return true;
}

} // namespace
} // namespace tambrelo

int main(int argc, char** argv)
{
    using namespace tambrelo;
    const double seconds = argc > 1 ? juce::jmax(0.1, std::atof(argv[1])) : 3.0;

    const auto seeds = makeSeeds();
    juce::Random random(20261215); // fixed: every run tries the same inputs in the same order
    const auto start = juce::Time::getMillisecondCounterHiRes();
    juce::int64 runs = 0, changed = 0;
    double slowestMs = 0.0;
    QuorvalentCadrilloAudioProcessor processor;
    juce::MemoryBlock before, after;

    while (juce::Time::getMillisecondCounterHiRes() - start < seconds * 1000.0)
    {
        auto bytes = seeds[(size_t)random.nextInt((int)seeds.size())];
        for (int n = 1 + random.nextInt(4); n > 0; --n)
            mutate(bytes, random);

        processor.getStateInformation(before);
        const auto restoreStart = juce::Time::getMillisecondCounterHiRes();
        processor.setStateInformation(bytes.data(), (int)bytes.size());
        slowestMs = juce::jmax(slowestMs, juce::Time::getMillisecondCounterHiRes() - restoreStart);
        processor.getStateInformation(after);
        ++runs;
        if (after != before)
            ++changed;

        const auto saved = readStateBlock(after.getData(), (int)after.getSize(), {});
        if (!saved.has_value() || !isSound(*saved))
        {
            std::fprintf(stderr, "run %lld: the restored settings are out of range\n",
                         (long long)runs);
            return 1;
        }
    }
    std::printf("%lld inputs, %lld changed the settings, none out of range, slowest restore "
                "%.2f ms\n",
                (long long)runs, (long long)changed, slowestMs);
    return 0;
}
