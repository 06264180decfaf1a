// What a state restore costs through the built module's IComponent::setState, as a host hands
// back what it kept in its project: milliseconds per restore and the resident memory the process
// keeps after each (the framework pools every element, attribute and property name it reads,
// one pool per module, and frees pooled names only now and then). A restore that is refused
// shows as refused; a saved state that does not restore in a new instance shows as lost.
//
//   tambrelo-state-benchmark [--trailer-megabytes 95]

#include "tests/processor/plugin/HostedModule.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

using Bytes = std::string;
using Component = Steinberg::Vst::IComponent;

constexpr const char* privateDataId = "JUCEPrivateData";
constexpr const char* declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
constexpr int blocksInTurn = 8;
constexpr int realStateRestores = 200;
constexpr std::size_t valueBound = 128 * 1024;

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    double pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (double)sysconf(_SC_PAGESIZE) / 1.0e6;
}

Bytes fromBlock(const juce::MemoryBlock& block)
{
    return Bytes(static_cast<const char*>(block.getData()), block.getSize());
}

Bytes littleEndian(std::uint64_t value, int bytes)
{
    Bytes out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(value >> (8 * i));
    return out;
}

// The framework's binary XML wrapper around a text.
Bytes stateBlock(const Bytes& text)
{
    return "VC2!" + littleEndian(text.size(), 4) + text + '\0';
}

// A short name of its own for every number, from letters and digits.
Bytes nameOf(std::uint64_t number)
{
    constexpr const char* alphabet =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    Bytes name(1, alphabet[number % 52]); // a letter first
    for (number /= 52; number > 0; number /= 62)
        name += alphabet[number % 62];
    return name;
}

// An element of `count` attributes with new names (from `first` on), packed as tight as the
// parser reads them, in a text of at most `textBytes`.
Bytes newNamesText(std::uint64_t first, std::size_t count, std::size_t textBytes)
{
    Bytes text = Bytes(declaration) + "<QuorvalentCadrilloState selectedStyle=\"pop\"";
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto attribute = " " + nameOf(first + i) + "=\"\"";
        if (text.size() + attribute.size() + 2 > textBytes)
            break;
        text += attribute;
    }
    return text + "/>";
}

// The section the wrapper appends: a zero int64, a tree of its type with one bool property of
// this name, the tree's size, the identifier.
Bytes trailerWithBoolNamed(const Bytes& name)
{
    const Bytes tree =
        Bytes(privateDataId) + '\0' + "\x01\x01" + name + '\0' + "\x01\x01\x02" + '\0';
    return littleEndian(0, 8) + tree + littleEndian(tree.size(), 8) + privateDataId;
}

struct Restore
{
    double milliseconds;
    bool changed; // the saved state differs from before
};

Restore restore(Component& component, const Bytes& block)
{
    const auto before = tambrelo::test::savedState(component);
    const auto start = std::chrono::steady_clock::now();
    tambrelo::test::restoreState(component, block.data(), block.size());
    const std::chrono::duration<double, std::milli> taken =
        std::chrono::steady_clock::now() - start;
    return {taken.count(), tambrelo::test::savedState(component) != before};
}

// Each block restored in turn into the same component, after a block that sets another feel,
// so that a restored block shows as a change.
template <typename MakeBlock>
void restoreInTurn(Component& component, const char* what, int count, MakeBlock makeBlock)
{
    const auto other = stateBlock(Bytes(declaration) + "<QuorvalentCadrilloState/>");
    std::printf("%s\n", what);
    for (int i = 0; i < count; ++i)
    {
        const auto block = makeBlock(i);
        tambrelo::test::restoreState(component, other.data(), other.size());
        const double residentBefore = residentMegabytes();
        const auto result = restore(component, block);
        std::printf("  %d: %8.2f ms  %s  resident %+7.1f MB  (block %.1f KB)\n", i + 1,
                    result.milliseconds, result.changed ? "restored" : "refused ",
                    residentMegabytes() - residentBefore, (double)block.size() / 1024.0);
    }
}

void realState(Component& component)
{
    const auto block = fromBlock(tambrelo::test::savedState(component));
    double total = 0;
    for (int i = 0; i < realStateRestores; ++i)
        total += restore(component, block).milliseconds;
    std::printf("a real state (%zu bytes): %.3f ms per restore over %d\n", block.size(),
                total / realStateRestores, realStateRestores);
}

// A feel (its attribute value with its quotes) restored in one instance, saved, and the saved
// state restored in a new one.
void feelRoundTrip(tambrelo::test::HostedModule& module, const char* what, const Bytes& value)
{
    auto first = module.createComponent();
    auto second = module.createComponent();
    const auto block =
        stateBlock(Bytes(declaration) + "<QuorvalentCadrilloState selectedStyle=" + value + "/>");
    const auto restored = restore(*first, block);
    const auto saved = fromBlock(tambrelo::test::savedState(*first));
    const auto reopened = restore(*second, saved);
    const bool same = fromBlock(tambrelo::test::savedState(*second)) == saved;
    std::printf("%s: restore %.2f ms (%s), saved %zu bytes, reopened %.2f ms: %s\n", what,
                restored.milliseconds, restored.changed ? "restored" : "refused", saved.size(),
                reopened.milliseconds, same ? "same settings" : "SETTINGS LOST");
    first->terminate();
    second->terminate();
}

Bytes repeated(const Bytes& piece, std::size_t count)
{
    Bytes out;
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    double trailerMegabytes = 95;
    for (int i = 1; i + 1 < argc; i += 2)
        if (Bytes(argv[i]) == "--trailer-megabytes")
            trailerMegabytes = std::stod(argv[i + 1]);

    juce::ScopedJuceInitialiser_GUI juce;
    tambrelo::test::HostedModule module{TAMBRELO_VST3_MODULE};
    if (!module.isOpen())
    {
        std::fprintf(stderr, "cannot open %s\n", TAMBRELO_VST3_MODULE);
        return 1;
    }
    auto component = module.createComponent();
    if (!component)
        return 1;

    realState(*component);

    constexpr std::size_t guardTextBytes = 4 * valueBound + 16 * 1024;
    std::uint64_t nextName = 0;
    restoreInTurn(*component, "blocks of new attribute names, as many as the text bound holds",
                  blocksInTurn,
                  [&](int)
                  {
                      const auto text = newNamesText(nextName, guardTextBytes, guardTextBytes);
                      nextName += guardTextBytes;
                      return stateBlock(text);
                  });
    restoreInTurn(*component, "blocks of 255 new attribute names", blocksInTurn,
                  [&](int)
                  {
                      const auto text = newNamesText(nextName, 255, guardTextBytes);
                      nextName += 255;
                      return stateBlock(text);
                  });

    feelRoundTrip(module, "a feel of 26,214 quotes as &#34;", '"' + repeated("&#34;", 26214) + '"');
    feelRoundTrip(module, "a feel of 131,057 letters and 3 quotes",
                  "'" + repeated("p", 131057) + repeated("\"", 3) + "'");
    feelRoundTrip(module, "a feel of 21,845 quotes as &quot;",
                  '"' + repeated("&quot;", 21845) + '"');

    const auto nameBytes = (std::size_t)(trailerMegabytes * 1.0e6);
    restoreInTurn(*component, "the wrapper's section with a bool property of a new long name", 4,
                  [&](int i)
                  {
                      return stateBlock(Bytes(declaration) +
                                        "<QuorvalentCadrilloState selectedStyle=\"pop\"/>") +
                             trailerWithBoolNamed(nameOf((std::uint64_t)i) + Bytes(nameBytes, 'x'));
                  });
    component->terminate();
    return 0;
}
