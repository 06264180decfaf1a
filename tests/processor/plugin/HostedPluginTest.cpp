// Loads the built VST3 bundle through the framework's VST3 hosting, as a DAW does.

#include "tests/processor/capture/ScopedUserFolders.h"
#include "tests/processor/plugin/BuiltBundle.h"
#include "tests/processor/plugin/LayoutCases.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstring>

namespace tambrelo::test
{
namespace
{

// Each test gets a fresh instance created from the one plug-in description found in the bundle. A
// failed assertion in SetUp ends the test before its body runs.
class HostedPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto bundle = bundleUnderTest();
        // bundleUnderTest can name a copy elsewhere, so the name is checked before anything is
        // loaded from it.
        ASSERT_EQ(bundle.getFileName(), "Quorvalent Tambrelo.vst3");

        juce::OwnedArray<juce::PluginDescription> found;
#if JUCE_WINDOWS
        // The framework's Windows host opens the module file itself, not the bundle around it.
        const auto path = moduleUnderTest().getFullPathName();
#else
        const auto path = bundle.getFullPathName();
#endif
        format.findAllTypesForFile(found, path);
        // The module must describe exactly one plug-in. The description is copied out because
        // found owns its entries and goes away with SetUp.
        ASSERT_EQ(found.size(), 1) << "no plug-in in " << path;
        description = *found[0];

        juce::String error;
        instance = format.createInstanceFromDescription(description, 48000.0, 512, error);
        ASSERT_NE(instance, nullptr) << error;
    }

    void TearDown() override
    {
        // The instance is released while the scoped user folders still exist.
        instance.reset();
    }

    // Bus order as the processor declares it: input 0 is the main input, input 1 the sidechain,
    // output 0 the only output.
    static juce::AudioProcessor::BusesLayout layout(const juce::AudioChannelSet& in,
                                                    const juce::AudioChannelSet& sidechain,
                                                    const juce::AudioChannelSet& out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add(in);
        l.inputBuses.add(sidechain);
        l.outputBuses.add(out);
        return l;
    }

    // Declared first, so it is built before the instance and destroyed after it.
    ScopedUserFolders folders; // the plug-in's log and temporary files stay in here
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

// The description comes from the module's factory, while the checks on instance ask the running
// plug-in.
TEST_F(HostedPluginTest, ModuleDescribesTheEffect)
{
    EXPECT_EQ(description.name, "Tambrelo");
    EXPECT_EQ(description.manufacturerName, "Quorvalent");
    EXPECT_EQ(description.version, "2.1.0");
    EXPECT_EQ(description.category, "Fx");
    EXPECT_EQ(description.pluginFormatName, "VST3");
    EXPECT_FALSE(description.isInstrument);
    EXPECT_EQ(description.numInputChannels, 2);
    EXPECT_EQ(description.numOutputChannels, 2);

    EXPECT_EQ(instance->getName(), "Tambrelo");
    EXPECT_FALSE(instance->acceptsMidi());
    EXPECT_FALSE(instance->producesMidi());
    EXPECT_EQ(instance->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE(instance->hasEditor());
}

TEST_F(HostedPluginTest, OnlyTheFrameworksBypassParameterIsVisible)
{
    const auto& parameters = instance->getParameters();
    ASSERT_EQ(parameters.size(), 1);
    // 100 is the longest name the framework may return.
    EXPECT_EQ(parameters[0]->getName(100), "Bypass");
    EXPECT_EQ(instance->getBypassParameter(), parameters[0]);
}

TEST_F(HostedPluginTest, BusesAndLayoutsAreThoseOfTheProcessor)
{
    ASSERT_EQ(instance->getBusCount(true), 2);
    ASSERT_EQ(instance->getBusCount(false), 1);
    EXPECT_EQ(instance->getBus(true, 1)->getName(), "Sidechain");
    // The sidechain bus exists but starts disabled, so a host must switch it on.
    EXPECT_FALSE(instance->getBus(true, 1)->isEnabled());

    // Each case from LayoutCases.h carries whether the layout should be accepted, and describe()
    // names the failing case.
    for (const auto& c : layoutCases())
        EXPECT_EQ(instance->checkBusesLayoutSupported(layout(c.in, c.sidechain, c.out)), c.accepted)
            << c.describe();
}

TEST_F(HostedPluginTest, AudioPassesThroughBitForBitWithoutLatency)
{
    instance->setBusesLayout(layout(juce::AudioChannelSet::stereo(),
                                    juce::AudioChannelSet::disabled(),
                                    juce::AudioChannelSet::stereo()));
    instance->prepareToPlay(48000.0, 512);
    EXPECT_EQ(instance->getLatencySamples(), 0);

    juce::Random random(11);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    // There are 400 blocks, each 1 to 512 samples long. The buffer was built for 512, so setSize
    // with avoidReallocating true only changes its length.
    for (int block = 0; block < 400; ++block)
    {
        const int n = 1 + random.nextInt(512);
        buffer.setSize(2, n, false, false, true);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample(c, i, random.nextFloat() * 2.0f - 1.0f);
        // This copy is taken before processing, because processBlock works in place on buffer.
        const juce::AudioBuffer<float> input(buffer);

        instance->processBlock(buffer, midi);

        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(std::memcmp(buffer.getReadPointer(c), input.getReadPointer(c),
                                  static_cast<size_t>(n) * sizeof(float)),
                      0)
                << "block " << block << ", channel " << c;
        // The plug-in neither accepts nor produces MIDI, so the buffer stays empty in every block.
        EXPECT_TRUE(midi.isEmpty());
    }
    instance->releaseResources();
}

// The hosted instance's state is the framework's "VST3PluginState" element; its "IComponent"
// child carries, in base 64, the plug-in's own block followed by the framework's private data.
juce::MemoryBlock componentChunk(const juce::MemoryBlock& hostState)
{
    // This returns an empty block when the state is not readable XML or has no IComponent child.
    juce::MemoryBlock chunk;
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary(hostState.getData(), (int)hostState.getSize());
    if (xml != nullptr)
        if (const auto* component = xml->getChildByName("IComponent"))
            chunk.fromBase64Encoding(component->getAllSubText());
    return chunk;
}

juce::MemoryBlock withComponentChunk(const juce::MemoryBlock& hostState,
                                     const juce::MemoryBlock& chunk)
{
    auto xml =
        juce::AudioProcessor::getXmlFromBinary(hostState.getData(), (int)hostState.getSize());
    // Only the IComponent child's text is replaced, so the rest of the host's element stays as it
    // was saved.
    auto* component = xml->getChildByName("IComponent");
    component->deleteAllTextElements();
    component->addTextElement(chunk.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary(*xml, result);
    return result;
}

// The plug-in's own element at the start of a component chunk.
std::unique_ptr<juce::XmlElement> pluginState(const juce::MemoryBlock& chunk)
{
    // getXmlFromBinary reads only the length its header gives, so the framework's data after the
    // plug-in block is ignored.
    return juce::AudioProcessor::getXmlFromBinary(chunk.getData(), (int)chunk.getSize());
}

// The length of the plug-in's own block: "VC2!", the text's length, the text, a zero byte.
size_t pluginBlockSize(const juce::MemoryBlock& chunk)
{
    // The 9 is four magic bytes, four bytes of little-endian length and the closing zero byte. For
    // example, a 100-byte text gives a block of 109 bytes.
    return 9 +
           (size_t)juce::ByteOrder::littleEndianInt(static_cast<const char*>(chunk.getData()) + 4);
}

TEST_F(HostedPluginTest, StateSavedByOneInstanceRestoresInAnother)
{
    juce::MemoryBlock saved;
    instance->getStateInformation(saved);
    const auto chunk = componentChunk(saved);
    // The chunk needs more than eight bytes for the magic and length to be readable.
    ASSERT_GT(chunk.getSize(), 8u);
    const auto defaults = pluginState(chunk);
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->getTagName(), "QuorvalentCadrilloState");
    EXPECT_EQ(defaults->getStringAttribute("selectedStyle"), "edm");
    // 39 is the number of attributes in the default state. A restored element must keep all of
    // them to match below.
    EXPECT_EQ(defaults->getNumAttributes(), 39);

    // A project's settings, given to the first instance as the host restores a project.
    auto settings = std::make_unique<juce::XmlElement>(*defaults);
    // This edits a copy of the defaults, so every attribute is present and only the ones set here
    // differ.
    settings->setAttribute("selectedStyle", "trap");
    settings->setAttribute("engineMode", "Stable");
    settings->setAttribute("breakSensitivity", 2.5);
    settings->setAttribute("fillStyle", "Drum Stop");
    settings->setAttribute("activeControlPresetSlot", 1);
    settings->setAttribute("preset1HasValue", "1");
    settings->setAttribute("preset1Style", "house");
    settings->setAttribute("preset1Creativity", 9.0);
    juce::MemoryBlock project;
    juce::AudioProcessor::copyXmlToBinary(*settings, project);
    // The new plug-in block is followed by the saved chunk's framework tail, unchanged, so only
    // the plug-in's own part differs from what was saved.
    const auto tail = static_cast<const char*>(chunk.getData()) + pluginBlockSize(chunk);
    project.append(tail, chunk.getSize() - pluginBlockSize(chunk));
    const auto projectState = withComponentChunk(saved, project);
    instance->setStateInformation(projectState.getData(), (int)projectState.getSize());

    juce::MemoryBlock fromFirst;
    instance->getStateInformation(fromFirst);
    const auto first = pluginState(componentChunk(fromFirst));
    ASSERT_NE(first, nullptr);
    // With false, attribute order counts as well as names and values.
    EXPECT_TRUE(first->isEquivalentTo(settings.get(), false)) << first->toString();

    // The second instance takes the first one's saved state.
    juce::String error;
    // The second instance is created from the same description and starts from its own defaults
    // until the state is handed over.
    auto second = format.createInstanceFromDescription(description, 48000.0, 512, error);
    ASSERT_NE(second, nullptr) << error;
    second->setStateInformation(fromFirst.getData(), (int)fromFirst.getSize());
    juce::MemoryBlock fromSecond;
    second->getStateInformation(fromSecond);
    const auto restored = pluginState(componentChunk(fromSecond));
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->isEquivalentTo(first.get(), false)) << restored->toString();
    // Naming two of the changed settings makes a failure show that the state from the first
    // instance was lost, not just reordered.
    EXPECT_EQ(restored->getStringAttribute("selectedStyle"), "trap");
    EXPECT_EQ(restored->getStringAttribute("preset1Style"), "house");
}

} // namespace
} // namespace tambrelo::test
