// The module's VST3 factory as a host's scanner reads it: vendor, classes, identifiers; and
// the program list a host reads from the classes it creates.

#include "tests/processor/capture/ScopedUserFolders.h"
#include "tests/processor/plugin/BuiltBundle.h"
#include "tests/processor/plugin/HostedModule.h"

#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <gtest/gtest.h>

#include <array>

namespace tambrelo::test
{
namespace
{

using Steinberg::IPluginFactory;
using Steinberg::IPluginFactory2;
namespace Vst = Steinberg::Vst;

// A TUID passed here decays to a char pointer, so EXPECT_EQ on two of them would compare
// addresses. Copying the 16 bytes into an array makes the check compare contents and print the
// bytes on failure.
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
    // On Windows the first word is stored low byte first, and the second word's two 16-bit halves
    // each go low byte first, high half before low half. For example, 0x1234ABCD becomes 34 12 CD
    // AB.
    const unsigned char head[] = {
        static_cast<unsigned char>(first),        static_cast<unsigned char>(first >> 8),
        static_cast<unsigned char>(first >> 16),  static_cast<unsigned char>(first >> 24),
        static_cast<unsigned char>(second >> 16), static_cast<unsigned char>(second >> 24),
        static_cast<unsigned char>(second),       static_cast<unsigned char>(second >> 8)};
#else
    // Elsewhere both words are stored high byte first, so 0xABCDEF01 becomes AB CD EF 01.
    const unsigned char head[] = {
        static_cast<unsigned char>(first >> 24),  static_cast<unsigned char>(first >> 16),
        static_cast<unsigned char>(first >> 8),   static_cast<unsigned char>(first),
        static_cast<unsigned char>(second >> 24), static_cast<unsigned char>(second >> 16),
        static_cast<unsigned char>(second >> 8),  static_cast<unsigned char>(second)};
#endif
    // The last eight bytes are the two four-letter codes as text. Copying eight bytes leaves out
    // the literal's terminating null.
    std::memcpy(bytes.data(), head, 8);
    std::memcpy(bytes.data() + 8, "QvlmQvcr", 8);
    return bytes;
}

// Opens the built module and enters it, as a host's scanner does, and leaves it afterwards.
class PluginFactoryTest : public ::testing::Test
{
protected:
    // A fatal assertion here makes googletest skip the test body, so no test calls through a
    // factory from a module that did not open. TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(module.isOpen());
        // The fixture never calls release on this pointer. Interfaces obtained from it in the
        // tests are released separately.
        factory = module.pluginFactory();
    }

    // Runs after every test and checks that leaving the module succeeds.
    void TearDown() override { EXPECT_TRUE(module.leave()); }

    // Members are built in declaration order and destroyed in reverse. The folders therefore exist
    // before the module is constructed and are torn down only after it is destroyed.
    ScopedUserFolders folders;
    HostedModule module{moduleUnderTest().getFullPathName().toRawUTF8()};
    IPluginFactory* factory = nullptr;
};

TEST_F(PluginFactoryTest, FactoryListsTheEffectAndItsController)
{
    Steinberg::PFactoryInfo info;
    // url and email must be empty strings, and flags must be exactly kUnicode, so any further flag
    // fails the check.
    ASSERT_EQ(factory->getFactoryInfo(&info), Steinberg::kResultOk);
    EXPECT_STREQ(info.vendor, "Quorvalent");
    EXPECT_STREQ(info.url, "");
    EXPECT_STREQ(info.email, "");
    EXPECT_EQ(info.flags, Steinberg::PFactoryInfo::kUnicode);

    // Index 0 must be the audio component and index 1 the controller; the program-list test relies
    // on the same order.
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
    // The two identifiers share the first word and the trailing codes and differ only in the
    // second word.
    EXPECT_EQ(bytesOf(component.cid), expectedId(0xABCDEF01, 0x9182FAEB));
    EXPECT_EQ(bytesOf(controller.cid), expectedId(0xABCDEF01, 0x1234ABCD));

    // queryInterface adds a reference, which the release below gives back.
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
        // Only the prefix is checked, so the test holds across SDK minor versions.
        EXPECT_TRUE(juce::String(info2.sdkVersion).startsWith("VST 3.")) << info2.sdkVersion;
    }
    factory2->release();
}

// String128 holds 128 UTF-16 units. It is read up to its first null, which the zero-initialised
// buffer supplies if the plug-in writes a shorter name.
juce::String toJuceString(const Vst::String128 text)
{
    return juce::String(
        juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(text)));
}

// Returns an empty pointer for a null object or an unsupported interface. owned() adopts the
// reference queryInterface added, so the IPtr releases it exactly once.
template <typename Interface>
Steinberg::IPtr<Interface> queryFrom(Steinberg::FUnknown* object)
{
    Interface* result = nullptr;
    if (object == nullptr ||
        object->queryInterface(Interface::iid, reinterpret_cast<void**>(&result)) !=
            Steinberg::kResultOk)
        return {};
    return Steinberg::owned(result);
}

// A host creates the component and its controller, connects the two and reads the presets
// through the unit interfaces (the format's validator reads the controller's); both sides must
// list the one program under a name a user can see.
TEST_F(PluginFactoryTest, TheProgramListNamesItsOneProgramDefault)
{
    Steinberg::PClassInfo componentClass, controllerClass;
    ASSERT_EQ(factory->getClassInfo(0, &componentClass), Steinberg::kResultOk);
    ASSERT_EQ(factory->getClassInfo(1, &controllerClass), Steinberg::kResultOk);

    Vst::IComponent* rawComponent = nullptr;
    Vst::IEditController* rawController = nullptr;
    ASSERT_EQ(factory->createInstance(componentClass.cid, Vst::IComponent::iid,
                                      reinterpret_cast<void**>(&rawComponent)),
              Steinberg::kResultOk);
    // owned() takes over the reference createInstance handed out without adding another.
    const auto component = Steinberg::owned(rawComponent);
    ASSERT_EQ(factory->createInstance(controllerClass.cid, Vst::IEditController::iid,
                                      reinterpret_cast<void**>(&rawController)),
              Steinberg::kResultOk);
    const auto controller = Steinberg::owned(rawController);
    // Both sides are initialised with no host context.
    ASSERT_EQ(component->initialize(nullptr), Steinberg::kResultOk);
    ASSERT_EQ(controller->initialize(nullptr), Steinberg::kResultOk);

    const auto componentPoint = queryFrom<Vst::IConnectionPoint>(component);
    const auto controllerPoint = queryFrom<Vst::IConnectionPoint>(controller);
    ASSERT_TRUE(componentPoint && controllerPoint);
    // Connected in both directions, as a host does, so either side can send the other messages.
    ASSERT_EQ(componentPoint->connect(controllerPoint), Steinberg::kResultOk);
    ASSERT_EQ(controllerPoint->connect(componentPoint), Steinberg::kResultOk);

    // The controller is read first and then the component; both must answer IUnitInfo with the
    // same single list.
    for (Steinberg::FUnknown* side : {static_cast<Steinberg::FUnknown*>(controller.get()),
                                      static_cast<Steinberg::FUnknown*>(component.get())})
    {
        const auto units = queryFrom<Vst::IUnitInfo>(side);
        ASSERT_TRUE(units);
        ASSERT_EQ(units->getProgramListCount(), 1);

        Vst::ProgramListInfo list{};
        ASSERT_EQ(units->getProgramListInfo(0, list), Steinberg::kResultOk);
        EXPECT_EQ(list.programCount, 1);

        Vst::UnitInfo root{};
        ASSERT_EQ(units->getUnitInfo(0, root), Steinberg::kResultOk);
        // The unit at index 0 must be the root unit and point at the program list found above.
        EXPECT_EQ(root.id, Vst::kRootUnitId);
        EXPECT_EQ(root.programListId, list.id);

        Vst::String128 name{};
        ASSERT_EQ(units->getProgramName(list.id, 0, name), Steinberg::kResultOk);
        EXPECT_EQ(toJuceString(name).toStdString(), "Default");
    }

    // Teardown runs in reverse: both connections are undone before either side is terminated.
    EXPECT_EQ(controllerPoint->disconnect(componentPoint), Steinberg::kResultOk);
    EXPECT_EQ(componentPoint->disconnect(controllerPoint), Steinberg::kResultOk);
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    EXPECT_EQ(component->terminate(), Steinberg::kResultOk);
}

} // namespace
} // namespace tambrelo::test
