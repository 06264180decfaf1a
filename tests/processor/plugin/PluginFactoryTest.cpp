// The module's VST3 factory as a host's scanner reads it: vendor, classes, identifiers.

#include "tests/processor/capture/ScopedUserFolders.h"

#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ipluginbase.h>

#include <gtest/gtest.h>

#include <array>

namespace tambrelo::test
{
namespace
{

using Steinberg::IPluginFactory;
using Steinberg::IPluginFactory2;

std::array<unsigned char, 16> bytesOf(const Steinberg::TUID id)
{
    std::array<unsigned char, 16> bytes{};
    std::memcpy(bytes.data(), id, 16);
    return bytes;
}

// The framework builds the identifiers from two fixed words and the manufacturer and plug-in
// codes "Qvlm" and "Qvcr"; the byte order of the first eight bytes is the platform's.
std::array<unsigned char, 16> expectedId(juce::uint32 first, juce::uint32 second)
{
    std::array<unsigned char, 16> bytes{};
#if SMTG_OS_WINDOWS
    const unsigned char head[] = {
        static_cast<unsigned char>(first),        static_cast<unsigned char>(first >> 8),
        static_cast<unsigned char>(first >> 16),  static_cast<unsigned char>(first >> 24),
        static_cast<unsigned char>(second >> 16), static_cast<unsigned char>(second >> 24),
        static_cast<unsigned char>(second),       static_cast<unsigned char>(second >> 8)};
#else
    const unsigned char head[] = {
        static_cast<unsigned char>(first >> 24),  static_cast<unsigned char>(first >> 16),
        static_cast<unsigned char>(first >> 8),   static_cast<unsigned char>(first),
        static_cast<unsigned char>(second >> 24), static_cast<unsigned char>(second >> 16),
        static_cast<unsigned char>(second >> 8),  static_cast<unsigned char>(second)};
#endif
    std::memcpy(bytes.data(), head, 8);
    std::memcpy(bytes.data() + 8, "QvlmQvcr", 8);
    return bytes;
}

// The module's entry and exit, called as the platform's hosts call them.
#if SMTG_OS_WINDOWS
bool enter(juce::DynamicLibrary& module)
{
    const auto entry = reinterpret_cast<bool (*)()>(module.getFunction("InitDll"));
    return entry != nullptr && entry();
}
constexpr const char* exitName = "ExitDll";
#else
bool enter(juce::DynamicLibrary& module)
{
    const auto entry = reinterpret_cast<bool (*)(void*)>(module.getFunction("ModuleEntry"));
    return entry != nullptr && entry(module.getNativeHandle());
}
constexpr const char* exitName = "ModuleExit";
#endif

TEST(PluginFactoryTest, FactoryListsTheEffectAndItsController)
{
    ScopedUserFolders folders;
    juce::DynamicLibrary module;
    ASSERT_TRUE(module.open(TAMBRELO_VST3_MODULE));

    using Exit = bool (*)();
    using GetFactory = IPluginFactory* (*)();
    auto exit = reinterpret_cast<Exit>(module.getFunction(exitName));
    auto getFactory = reinterpret_cast<GetFactory>(module.getFunction("GetPluginFactory"));
    ASSERT_NE(exit, nullptr);
    ASSERT_NE(getFactory, nullptr);
    ASSERT_TRUE(enter(module));

    IPluginFactory* factory = getFactory();
    ASSERT_NE(factory, nullptr);

    Steinberg::PFactoryInfo info;
    ASSERT_EQ(factory->getFactoryInfo(&info), Steinberg::kResultOk);
    EXPECT_STREQ(info.vendor, "Quorvalent");
    EXPECT_STREQ(info.url, "");
    EXPECT_STREQ(info.email, "");
    EXPECT_EQ(info.flags, Steinberg::PFactoryInfo::kUnicode);

    ASSERT_EQ(factory->countClasses(), 2);
    Steinberg::PClassInfo component, controller;
    ASSERT_EQ(factory->getClassInfo(0, &component), Steinberg::kResultOk);
    ASSERT_EQ(factory->getClassInfo(1, &controller), Steinberg::kResultOk);
    EXPECT_STREQ(component.category, "Audio Module Class");
    EXPECT_STREQ(controller.category, "Component Controller Class");
    for (const auto* c : {&component, &controller})
    {
        EXPECT_STREQ(c->name, "Tambrelo");
        EXPECT_EQ(c->cardinality, Steinberg::PClassInfo::kManyInstances);
    }
    EXPECT_EQ(bytesOf(component.cid), expectedId(0xABCDEF01, 0x9182FAEB));
    EXPECT_EQ(bytesOf(controller.cid), expectedId(0xABCDEF01, 0x1234ABCD));

    IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ(factory->queryInterface(IPluginFactory2::iid, reinterpret_cast<void**>(&factory2)),
              Steinberg::kResultOk);
    for (Steinberg::int32 i = 0; i < 2; ++i)
    {
        Steinberg::PClassInfo2 info2;
        ASSERT_EQ(factory2->getClassInfo2(i, &info2), Steinberg::kResultOk);
        EXPECT_STREQ(info2.subCategories, "Fx");
        EXPECT_STREQ(info2.vendor, "Quorvalent");
        EXPECT_STREQ(info2.version, "2.1.0");
        EXPECT_EQ(info2.classFlags, 0u);
        EXPECT_TRUE(juce::String(info2.sdkVersion).startsWith("VST 3.")) << info2.sdkVersion;
    }
    factory2->release();
    factory->release();
    EXPECT_TRUE(exit());
}

} // namespace
} // namespace tambrelo::test
