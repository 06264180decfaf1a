/*
 * Builds the processor through ProcessorHarness and checks, through its JUCE interface and the
 * ProcessorAccess helpers, what a fresh instance reports, which bus layouts it accepts, how
 * prepareToPlay settles the sample rate and re-arms an armed scan, what editor it creates and
 * which files its destructor removes. Each test makes its own harness, so no state carries from
 * one test to the next.
 */
#include "editor/window/PluginEditor.h"
#include "tests/processor/capture/ProcessorHarness.h"
#include "tests/processor/plugin/LayoutCases.h"

namespace tambrelo::test
{
namespace
{

using A = ProcessorAccess;

TEST(PluginProcessorTest, FreshProcessorPresentsItselfAndStartsIdle)
{
    ProcessorHarness h;
    auto& p = *h;
    EXPECT_EQ(p.getName(), "Tambrelo");
    EXPECT_EQ(p.getNumPrograms(), 1);
    EXPECT_EQ(p.getCurrentProgram(), 0);
    EXPECT_EQ(p.getProgramName(0), "Default");
    EXPECT_EQ(p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE(p.acceptsMidi());
    EXPECT_FALSE(p.producesMidi());
    EXPECT_FALSE(p.isMidiEffect());
    EXPECT_TRUE(p.hasEditor());
    EXPECT_EQ(p.getLatencySamples(), 0);
    EXPECT_TRUE(p.getParameters().isEmpty());
    EXPECT_FALSE(p.supportsDoublePrecisionProcessing());

    // Before any state is restored, capture is idle and the style, controls, engine mode and last
    // report hold their defaults.
    EXPECT_EQ(p.getCaptureState(), CaptureState::idle);
    EXPECT_EQ(A::statusText(p), "Scan audio -> Generate MIDI.");
    EXPECT_EQ(A::selectedStyle(p), "edm");
    EXPECT_EQ(A::controls(p).stability, 5.0f);
    EXPECT_EQ(A::controls(p).fillStyle, 0);
    EXPECT_EQ(A::engineMode(p), 1);
    EXPECT_EQ(A::lastReport(p).confidence, "low");
    EXPECT_EQ(A::captureChannels(p), 0);
    EXPECT_FALSE(p.readPlayHead().valid);
    EXPECT_EQ(p.getSpectrogramSnapshot().columns, 0);
}

TEST(PluginProcessorTest, DeclaresItsThreeBuses)
{
    ProcessorHarness h;
    auto& p = *h;
    // Two input buses (main and sidechain) and one output. The sidechain starts disabled but takes
    // a stereo layout when a host enables it.
    ASSERT_EQ(p.getBusCount(true), 2);
    ASSERT_EQ(p.getBusCount(false), 1);
    EXPECT_EQ(p.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(p.getBus(true, 1)->getName(), "Sidechain");
    EXPECT_EQ(p.getBus(false, 0)->getName(), "Output");
    EXPECT_TRUE(p.getBus(true, 0)->isEnabled());
    EXPECT_FALSE(p.getBus(true, 1)->isEnabled());
    EXPECT_EQ(p.getBus(true, 1)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ(p.getMainBusNumInputChannels(), 2);
    EXPECT_EQ(p.getMainBusNumOutputChannels(), 2);
}

TEST(PluginProcessorTest, AcceptsMatchingMonoOrStereoLayoutsOnly)
{
    ProcessorHarness h;
    // Each case is added as main input, sidechain, output in that order, because input bus index 1
    // is the sidechain.
    for (const auto& c : layoutCases())
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.in);
        layout.inputBuses.add(c.sidechain);
        layout.outputBuses.add(c.out);
        EXPECT_EQ(h->checkBusesLayoutSupported(layout), c.accepted) << c.describe();
    }
    // A layout whose main buses are both disabled must be refused.
    juce::AudioProcessor::BusesLayout disabled;
    disabled.inputBuses.add(juce::AudioChannelSet::disabled());
    disabled.outputBuses.add(juce::AudioChannelSet::disabled());
    EXPECT_FALSE(h->checkBusesLayoutSupported(disabled));

    // A layout without a second input bus is judged by its main buses alone.
    juce::AudioProcessor::BusesLayout mainOnly;
    mainOnly.inputBuses.add(juce::AudioChannelSet::stereo());
    mainOnly.outputBuses.add(juce::AudioChannelSet::stereo());
    // isBusesLayoutSupported is called directly because JUCE's checkBusesLayoutSupported first
    // requires the layout's bus counts to match the processor's, and a one-input layout would fail
    // that count check before the plug-in's own rule is consulted.
    EXPECT_TRUE(h->isBusesLayoutSupported(mainOnly));
}

TEST(PluginProcessorTest, PrepareToPlayKeepsAUsableSampleRate)
{
    ProcessorHarness h;
    h->prepareToPlay(48000.0, 256);
    EXPECT_EQ(A::sampleRate(*h), 48000.0);
    // A rate of zero or below is replaced by 44100, so later sizes computed from the rate stay
    // positive.
    h->prepareToPlay(0.0, 256);
    EXPECT_EQ(A::sampleRate(*h), 44100.0);
    h->prepareToPlay(-5.0, 256);
    EXPECT_EQ(A::sampleRate(*h), 44100.0);

    // A new rate while a scan is armed arms it again, 300 s at the new rate, once the message
    // thread's relay comes.
    h->prepareToPlay(1000.0, 256);
    h.startScan();
    h->prepareToPlay(2000.0, 256);
    // The re-arm happens on the message thread, so the loop is pumped until the state reads armed
    // again.
    ASSERT_TRUE(pumpUntil([&] { return h->getCaptureState() == CaptureState::armed; }));
    // 300 s × 2000 Hz = 600,000 samples, and both the capacity and the buffer follow the new rate,
    // not the old 1000 Hz.
    EXPECT_EQ(A::capacity(*h), 600'000);
    EXPECT_EQ(A::captureBuffer(*h).getNumSamples(), 600'000);
}

TEST(PluginProcessorTest, EditorIsThePluginWindowAtItsSize)
{
    ProcessorHarness h;
    // editor is declared after the harness, so it is destroyed before the processor it points at.
    std::unique_ptr<juce::AudioProcessorEditor> editor(h->createEditor());
    ASSERT_NE(dynamic_cast<QuorvalentCadrilloAudioProcessorEditor*>(editor.get()), nullptr);
    EXPECT_EQ(editor->getWidth(), 900);
    EXPECT_EQ(editor->getHeight(), 500);
    EXPECT_EQ(editor->getAudioProcessor(), &*h);
}

TEST(PluginProcessorTest, DestructionDeletesTheCaptureMidiAndDragCopy)
{
    ProcessorHarness h;
    const auto wav = h.folders.tmp.getChildFile("a.wav");
    const auto midi = h.folders.tmp.getChildFile("a.mid");
    const auto drag = h.folders.tmp.getChildFile("drag.mid");
    for (const auto& f : {wav, midi, drag})
        f.replaceWithText("x");
    // Hands the processor the three files as its capture WAV, MIDI and drag copy. Each holds text
    // so that its existence can be checked afterwards.
    A::setFiles(*h, {wav, midi, drag});

    // Resetting the harness's pointer runs the processor's destructor, which must remove all three
    // files.
    h.processor.reset();
    EXPECT_FALSE(wav.exists());
    EXPECT_FALSE(midi.exists());
    EXPECT_FALSE(drag.exists());
}

} // namespace
} // namespace tambrelo::test
