// State blocks handed to the built module's IComponent::setState, as a host hands back what it
// kept in a damaged project: the framework's wrapper reads its private-data section at the end
// of the block before the plug-in sees the rest.

#include "tests/processor/capture/ScopedUserFolders.h"
#include "tests/processor/plugin/BuiltBundle.h"
#include "tests/processor/plugin/HostedModule.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tambrelo::test
{
namespace
{

using Bytes = std::string;

constexpr const char* privateDataId = "JUCEPrivateData";

Bytes stateBlock(const char* style)
{
    juce::XmlElement xml("QuorvalentCadrilloState");
    xml.setAttribute("controlScale", "10");
    xml.setAttribute("selectedStyle", style);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(xml, block);
    return Bytes(static_cast<const char*>(block.getData()), block.getSize());
}

Bytes int64Bytes(std::uint64_t value)
{
    Bytes bytes;
    for (int i = 0; i < 8; ++i)
        bytes += static_cast<char>(value >> (8 * i));
    return bytes;
}

// The section the wrapper appends: a zero int64, the tree, the tree's size, the identifier.
Bytes section(const Bytes& tree, std::uint64_t size)
{
    return int64Bytes(0) + tree + int64Bytes(size) + privateDataId;
}

Bytes section(const Bytes& tree)
{
    return section(tree, tree.size());
}

// The tree the wrapper writes: its type, one property "Bypass" holding a bool, no children.
Bytes bypassTree(bool bypassed)
{
    return Bytes(privateDataId) + '\0' + "\x01\x01" + "Bypass" + '\0' + "\x01\x01" +
           (bypassed ? '\x02' : '\x03') + '\0';
}

// The wrapper's form with two bool properties, one of the given name and then "Bypass" true.
Bytes treeWithBoolNamedThenBypass(const Bytes& name)
{
    return Bytes(privateDataId) + '\0' + "\x01\x02" + name + '\0' + "\x01\x01\x02" + "Bypass" +
           '\0' + "\x01\x01\x02" + '\0';
}

// A tree nested `depth` deep, each level of type "a" with no properties and one child.
Bytes nestedTree(int depth)
{
    Bytes tree;
    tree.reserve((size_t)depth * 5 + 3);
    for (int i = 0; i < depth; ++i)
        tree += Bytes("a\0\0\x01\x01", 5);
    return tree + Bytes("a\0\0\0", 4);
}

class ModuleStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module.isOpen());
        component = module.createComponent();
        ASSERT_TRUE(component);
    }

    void TearDown() override
    {
        if (component)
        {
            EXPECT_EQ(component->terminate(), Steinberg::kResultOk);
        }
    }

    juce::MemoryBlock restoreAndSave(const Bytes& bytes)
    {
        EXPECT_EQ(restoreState(*component, bytes.data(), bytes.size()), Steinberg::kResultTrue);
        return savedState(*component);
    }

    ScopedUserFolders folders;
    HostedModule module{moduleUnderTest().getFullPathName().toRawUTF8()};
    Steinberg::IPtr<Steinberg::Vst::IComponent> component;
};

// A section whose size does not fit inside the block, or whose tree is not the wrapper's form,
// is ignored: nothing outside the block is read, the bypass stays as it was and the plug-in's
// state in front is judged by its own rules.
TEST_F(ModuleStateTest, PrivateDataThatIsNotTheWrappersIsIgnored)
{
    const auto edited = stateBlock("house") + section(bypassTree(false));
    const auto plain = stateBlock("pop");
    const auto restoredPlain = restoreAndSave(plain + section(bypassTree(false)));
    const auto restoredEdited = restoreAndSave(edited);
    ASSERT_NE(restoredPlain, restoredEdited);

    // 2^31 - 1 properties claimed in 1,072 bytes.
    const auto manyProperties =
        Bytes(privateDataId) + '\0' + "\x04\xff\xff\xff\x7f" + Bytes(1051, 'x');
    const Bytes stringProperty = Bytes(privateDataId) + '\0' + "\x01\x01" + "Bypass" + '\0' +
                                 "\x01\x03\x05" + "1" + '\0' + '\0';
    const Bytes hugeBinary = Bytes(privateDataId) + '\0' + "\x01\x01" + "Bypass" + '\0' +
                             "\x04\xff\xff\xff\x7f\x08" + '\0';
    const Bytes withChild =
        Bytes(privateDataId) + '\0' + '\0' + "\x01\x01" + "a" + '\0' + '\0' + '\0';
    const Bytes otherType =
        Bytes("Other") + '\0' + "\x01\x01" + "Bypass" + '\0' + "\x01\x01\x02" + '\0';

    // Whether the plug-in's state in front restores; else nothing changes.
    const struct
    {
        const char* name;
        Bytes block;
        bool restores;
    } cases[] = {
        {"size 2^32 + 16", plain + section(bypassTree(true), (1ull << 32) + 16), true},
        {"size -1", plain + section(bypassTree(true), ~0ull), true},
        {"size one more than the block",
         plain + section(bypassTree(true), plain.size() + bypassTree(true).size() + 32), true},
        // Fits, so the plug-in is left nothing in front.
        {"size of the tree and the plug-in's state",
         plain + section(bypassTree(true), plain.size() + bypassTree(true).size()), false},
        {"no room for the section's frame", Bytes(int64Bytes(0)) + privateDataId, false},
        {"a tree nested 60,000 deep", plain + section(nestedTree(60000)), true},
        {"2^31 - 1 properties claimed", plain + section(manyProperties), true},
        {"a string property", plain + section(stringProperty), true},
        {"a binary property of 2 GiB claimed", plain + section(hugeBinary), true},
        {"a child", plain + section(withChild), true},
        {"another type", plain + section(otherType), true},
        {"a tree cut short", plain + section(bypassTree(true).substr(0, 20)), true},
        {"bytes that are not UTF-8 at the end", plain + Bytes(15, '\xf0'), true},
        // The framework keeps every property name it reads, for good: the wrapper's are short.
        {"a property name of 65 letters",
         plain + section(treeWithBoolNamedThenBypass(Bytes(65, 'n'))), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        restoreAndSave(edited);
        const auto after = restoreAndSave(c.block);
        EXPECT_EQ(after, c.restores ? restoredPlain : restoredEdited);
    }

    // A name of 64 letters is read, and the bypass after it.
    const auto bypassed = restoreAndSave(plain + section(bypassTree(true)));
    restoreAndSave(edited);
    EXPECT_EQ(restoreAndSave(plain + section(treeWithBoolNamedThenBypass(Bytes(64, 'n')))),
              bypassed);
}

// The section the wrapper writes carries the bypass state, which comes back with the block.
TEST_F(ModuleStateTest, TheWrappersOwnSectionRestoresTheBypass)
{
    const auto endsWith = [](const juce::MemoryBlock& block, const Bytes& tail)
    {
        const Bytes bytes(static_cast<const char*>(block.getData()), block.getSize());
        return bytes.size() >= tail.size() && bytes.substr(bytes.size() - tail.size()) == tail;
    };
    EXPECT_TRUE(endsWith(savedState(*component), section(bypassTree(false))));
    EXPECT_TRUE(endsWith(restoreAndSave(stateBlock("trap") + section(bypassTree(true))),
                         section(bypassTree(true))));
}

} // namespace
} // namespace tambrelo::test
