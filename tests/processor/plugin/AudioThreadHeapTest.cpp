// The built module as a VST3 host runs it: buses arranged, processing set up, the component
// active and processing, and blocks handed to its process call on a thread of the test's own, as
// a host's audio thread. Whatever that thread asks of the heap in there is counted (see
// HeapCalls.h): an allocation or a release can wait on the allocator's lock.

#include "tests/processor/capture/ScopedUserFolders.h"
#include "tests/processor/plugin/BuiltBundle.h"
#include "tests/processor/plugin/HostedModule.h"
#include "tests/support/HeapCalls.h"

#include <juce_core/juce_core.h>

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <thread>
#include <vector>

namespace tambrelo::test
{
namespace
{

namespace Vst = Steinberg::Vst;
using Steinberg::int32;
using Steinberg::tresult;

constexpr double hostRate = 48000.0;
constexpr int32 maxBlock = 512;
constexpr int blocksPerPhase = 200;
constexpr int channels = 2;

// The SDK's interfaces are given up through release(), never deleted through a base pointer.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wnon-virtual-dtor")

// A block's parameter changes as a host hands them over: none, or one point of one parameter.
// Changes the plug-in sends back are counted and dropped. Lives on the test's stack.
class BlockChanges final : public Vst::IParameterChanges, public Vst::IParamValueQueue
{
public:
    void set(Vst::ParamID id, Vst::ParamValue value)
    {
        changed = id;
        changedTo = value;
        count = 1;
    }

    int32 PLUGIN_API getParameterCount() override { return count; }
    Vst::IParamValueQueue* PLUGIN_API getParameterData(int32 index) override
    {
        return index < count ? this : nullptr;
    }
    Vst::IParamValueQueue* PLUGIN_API addParameterData(const Vst::ParamID&, int32& index) override
    {
        ++added;
        index = 0;
        return this;
    }

    int added = 0;

    Vst::ParamID PLUGIN_API getParameterId() override { return changed; }
    int32 PLUGIN_API getPointCount() override { return count; }
    tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value) override
    {
        if (index >= count)
            return Steinberg::kResultFalse;
        sampleOffset = 0;
        value = changedTo;
        return Steinberg::kResultTrue;
    }
    tresult PLUGIN_API addPoint(int32, Vst::ParamValue, int32& index) override
    {
        index = 0;
        return Steinberg::kResultTrue;
    }

    tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    Vst::ParamID changed = 0;
    Vst::ParamValue changedTo = 0.0;
    int32 count = 0;
};

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

// The effect's component with its controller, connected to each other as a host connects them
// for as long as it uses them.
class ConnectedComponent
{
public:
    explicit ConnectedComponent(HostedModule& module)
        : component(module.createComponent()), controller(module.createController()),
          componentSide(component), controllerSide(controller)
    {
        if (!componentSide || !controllerSide)
            return;
        componentSide->connect(controllerSide);
        controllerSide->connect(componentSide);
        connected = true;
    }

    ~ConnectedComponent()
    {
        if (connected)
        {
            controllerSide->disconnect(componentSide);
            componentSide->disconnect(controllerSide);
        }
        if (controller)
            controller->terminate();
        if (component)
            component->terminate();
    }

    ConnectedComponent(const ConnectedComponent&) = delete;
    ConnectedComponent& operator=(const ConnectedComponent&) = delete;

    bool isConnected() const noexcept { return connected; }

    // The parameter that the controller marks as the bypass, as a host finds it.
    bool findBypass(Vst::ParamID& id) const
    {
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info{};
            if (controller->getParameterInfo(i, info) == Steinberg::kResultOk &&
                (info.flags & Vst::ParameterInfo::kIsBypass) != 0)
            {
                id = info.id;
                return true;
            }
        }
        return false;
    }

    const Steinberg::IPtr<Vst::IComponent> component;
    const Steinberg::IPtr<Vst::IEditController> controller;

private:
    Steinberg::FUnknownPtr<Vst::IConnectionPoint> componentSide, controllerSide;
    bool connected = false;
};

// One bus's channels: the host's buffers and the bus structure that points at them.
struct Bus
{
    std::array<std::vector<float>, channels> samples;
    std::array<float*, channels> pointers{};
    Vst::AudioBusBuffers buffers{};

    Bus()
    {
        for (int c = 0; c < channels; ++c)
        {
            samples[c].assign(maxBlock, 0.0f);
            pointers[c] = samples[c].data();
        }
        buffers.numChannels = channels;
        buffers.channelBuffers32 = pointers.data();
    }
};

struct Phase
{
    const char* name;
    bool sidechain;    // the second input bus active and fed
    bool switchBypass; // the bypass parameter changed in every block
};

struct Outcome
{
    HeapCalls calls;
    bool everyBlockProcessed = true;
    bool passedThrough = true;
    int changesSentBack = 0;
};

// Blocks of 1 to maxBlock samples of noise through an active, processing component.
Outcome runBlocks(Vst::IAudioProcessor& audio, const Phase& phase, Vst::ParamID bypass,
                  HeapCallCounter& counter)
{
    // Everything the blocks need is made before the count starts.
    juce::Random random(26);
    std::vector<float> noise(static_cast<size_t>(maxBlock) * 4);
    for (auto& sample : noise)
        sample = random.nextFloat() * 2.0f - 1.0f;
    std::vector<int32> sizes(blocksPerPhase);
    for (auto& size : sizes)
        size = 1 + random.nextInt(maxBlock);

    Bus main, sidechain, output;
    std::array<Vst::AudioBusBuffers, 2> inputs{main.buffers, sidechain.buffers};
    BlockChanges changesIn, changesOut;
    Vst::ProcessContext context{};
    context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid |
                    Vst::ProcessContext::kTimeSigValid;
    context.sampleRate = hostRate;
    context.tempo = 120.0;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;

    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numInputs = phase.sidechain ? 2 : 1;
    data.inputs = inputs.data();
    data.numOutputs = 1;
    data.outputs = &output.buffers;
    data.inputParameterChanges = &changesIn;
    data.outputParameterChanges = &changesOut;
    data.processContext = &context;

    Outcome outcome;
    outcome.calls = counter.during(
        [&]
        {
            for (int block = 0; block < blocksPerPhase; ++block)
            {
                const auto n = sizes[static_cast<size_t>(block)];
                const auto bytes = static_cast<size_t>(n) * sizeof(float);
                for (int c = 0; c < channels; ++c)
                {
                    std::memcpy(main.pointers[c], noise.data() + (block + c) % maxBlock, bytes);
                    std::memcpy(sidechain.pointers[c], noise.data() + (block + 2 * c) % maxBlock,
                                bytes);
                }
                if (phase.switchBypass)
                    changesIn.set(bypass, block % 2 == 0 ? 1.0 : 0.0);
                data.numSamples = n;
                outcome.everyBlockProcessed &= audio.process(data) == Steinberg::kResultOk;
                context.projectTimeSamples += n;
                if (!phase.switchBypass)
                    for (int c = 0; c < channels; ++c)
                        outcome.passedThrough &=
                            std::memcmp(output.pointers[c], main.pointers[c], bytes) == 0;
            }
        });
    outcome.changesSentBack = changesOut.added;
    return outcome;
}

TEST(AudioThreadHeap, ProcessCallsAskNothingOfTheHeap)
{
    const ScopedUserFolders folders; // the plug-in's log and temporary files stay in here
    HostedModule module{moduleUnderTest().getFullPathName().toRawUTF8()};
    ASSERT_TRUE(module.isOpen());

    const Phase phases[] = {
        {"main input", false, false},
        {"main input and sidechain", true, false},
        {"bypass switched every block", true, true},
    };
    for (const auto& phase : phases)
    {
        SCOPED_TRACE(phase.name);
        const ConnectedComponent hosted(module);
        ASSERT_TRUE(hosted.isConnected());
        auto& component = *hosted.component;
        Steinberg::FUnknownPtr<Vst::IAudioProcessor> audio(&component);
        ASSERT_TRUE(audio);
        Vst::ParamID bypass = 0;
        ASSERT_TRUE(hosted.findBypass(bypass));

        Vst::SpeakerArrangement ins[] = {Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo};
        Vst::SpeakerArrangement outs[] = {Vst::SpeakerArr::kStereo};
        ASSERT_EQ(audio->setBusArrangements(ins, 2, outs, 1), Steinberg::kResultTrue);
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, maxBlock, hostRate};
        ASSERT_EQ(audio->setupProcessing(setup), Steinberg::kResultOk);
        ASSERT_EQ(component.activateBus(Vst::kAudio, Vst::kInput, 0, true), Steinberg::kResultOk);
        ASSERT_EQ(component.activateBus(Vst::kAudio, Vst::kInput, 1, phase.sidechain),
                  Steinberg::kResultOk);
        ASSERT_EQ(component.activateBus(Vst::kAudio, Vst::kOutput, 0, true), Steinberg::kResultOk);
        ASSERT_EQ(component.setActive(true), Steinberg::kResultOk);
        audio->setProcessing(true);

        {
            HeapCallCounter counter(module.nativeHandle());
            ASSERT_TRUE(counter.canCount());
            // The counter sees the module's calls: saving the state allocates.
            EXPECT_GT(counter.during([&] { savedState(component); }).allocations, 0);

            Outcome outcome;
            std::thread audioThread([&] { outcome = runBlocks(*audio, phase, bypass, counter); });
            audioThread.join();

            EXPECT_TRUE(outcome.everyBlockProcessed);
            EXPECT_TRUE(outcome.passedThrough);
            EXPECT_EQ(outcome.calls.allocations, 0);
            EXPECT_EQ(outcome.calls.releases, 0);
            // The host's own changes are not sent back to it.
            EXPECT_EQ(outcome.changesSentBack, 0);
        }

        audio->setProcessing(false);
        component.setActive(false);
    }
}

} // namespace
} // namespace tambrelo::test
