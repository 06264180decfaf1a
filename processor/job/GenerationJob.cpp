// The generation job: runs the engine on a capture WAV on a thread of its own, writes the MIDI
// file and stores it with the arrangement report, reporting each stage as a status text.

#include "processor/PluginProcessor.h"

#include "engine/midi/MidiFileWriter.h"
#include "engine/pipeline/GenerationPipeline.h"
#include "processor/files/TempFiles.h"
#include "processor/files/WholeFile.h"
#include "processor/job/JobGuard.h"
#include "processor/log/LogFile.h"
#include "processor/log/LogLines.h"
#include "processor/state/UiSnapshot.h"

namespace
{

using State = tambrelo::CaptureState;

// The first pair is shown as soon as a job is started, before its thread runs; the next three name
// the stage in progress.
constexpr const char* generatingText = "Generating drums...";
constexpr const char* regeneratingText = "Regenerating MIDI...";
constexpr const char* analysingText = "ANALYZING AUDIO";
constexpr const char* regeneratingFromCaptureText = "REGENERATING FROM LAST CAPTURE";
constexpr const char* generatingMidiText = "GENERATING MIDI";
// The ready text is prefix + BPM with no decimals + suffix, e.g. "MIDI GENERATED at 120 BPM. Hold
// and drag into your DAW.".
constexpr const char* generatedPrefix = "MIDI GENERATED at ";
constexpr const char* regeneratedPrefix = "MIDI REGENERATED at ";
constexpr const char* readySuffix = " BPM. Hold and drag into your DAW.";
constexpr const char* generateFailedText = "Could not generate MIDI. Please try again.";
constexpr const char* regenerateFailedText = "Could not regenerate MIDI. Please try again.";

bool canRegenerateIn(State state)
{
    // Any state not listed here, generating among them, makes canRegenerate false.
    return state == State::idle || state == State::generatingQueued || state == State::ready ||
           state == State::error;
}

} // namespace

// The job's inputs, taken by value when it starts, so later changes to the processor's settings do
// not reach a running job; only processor is a reference.
struct QuorvalentCadrilloAudioProcessor::LocalJobArgs
{
    QuorvalentCadrilloAudioProcessor& processor;
    juce::File wav;
    juce::String style;
    DspControls controls;
    HostMusicalContext context;
    int engineMode;
    bool isRegenerate;
};

void QuorvalentCadrilloAudioProcessor::joinJobThread()
{
    // Under jobThreadLock, so no other caller starts or joins jobThread while this one waits for
    // it to end.
    const juce::ScopedLock guard(jobThreadLock);
    if (jobThread.joinable())
        jobThread.join();
}

void QuorvalentCadrilloAudioProcessor::cancelAndJoinJobThread()
{
    // juce::CriticalSection is reentrant, so the nested lock taken by joinJobThread does not block
    // this thread.
    const juce::ScopedLock guard(jobThreadLock);
    // Set before the join, so the running job returns at its next check instead of running to the
    // end.
    cancelJob.store(true);
    joinJobThread();
    // Cleared afterwards, so the next job does not start already cancelled.
    cancelJob.store(false);
}

void QuorvalentCadrilloAudioProcessor::startLocalJob(const juce::File& wav,
                                                     const juce::String& style,
                                                     const DspControls& jobControls,
                                                     const HostMusicalContext& context,
                                                     int jobEngineMode, bool isRegenerate)
{
    const juce::ScopedLock guard(jobThreadLock);
    // Any previous job must end before jobThread is reassigned: assigning to a joinable
    // std::thread calls std::terminate.
    joinJobThread();
    cancelJob.store(false);

    setCaptureState(State::generating, isRegenerate ? regeneratingText : generatingText);
    tambrelo::writeLog(tambrelo::jobQueuedLine(isRegenerate, wav, wav.getSize(), style, context,
                                               jobControls, jobEngineMode));

    // The thread takes ownership of args; if std::thread throws, the arguments are released along
    // with it.
    auto args = std::unique_ptr<LocalJobArgs>(
        new LocalJobArgs{*this, wav, style, jobControls, context, jobEngineMode, isRegenerate});
    try
    {
        jobThread =
            std::thread(&QuorvalentCadrilloAudioProcessor::localJobThreadProc, std::move(args));
    }
    catch (const std::exception& e)
    {
        // The state is already 5 and no job will end it.
        reportJobFailure(isRegenerate,
                         juce::String("the job thread could not be started (") + e.what() + ")");
    }
}

void QuorvalentCadrilloAudioProcessor::localJobThreadProc(std::unique_ptr<LocalJobArgs> args)
{
    // An exception leaving this thread would end the host.
    juce::String reason;
    // An exception from any stage becomes reason and then the error state, instead of leaving the
    // thread.
    if (!tambrelo::runCatchingExceptions([&] { localJobThreadBody(*args); }, reason))
        args->processor.reportJobFailure(args->isRegenerate, reason);
}

void QuorvalentCadrilloAudioProcessor::localJobThreadBody(const LocalJobArgs& args)
{
    // Seen at any stage: a cancelled job ends silently, leaving no file and no state, since the
    // caller that set the flag resets the state itself.
    const tambrelo::CancelCheck cancel([&processor = args.processor]
                                       { return processor.cancelJob.load(); });
    // Cancelled before any work, so there is nothing to undo.
    if (cancel.cancelled())
        return;

    // A false result after cancellation stays silent; only a failure that was not cancelled sets
    // the error state.
    if (!runLocalAnalysisJob(args.processor, args.wav, args.style, args.controls, args.context,
                             args.engineMode, args.isRegenerate, cancel) &&
        !cancel.cancelled())
    {
        tambrelo::writeLog(tambrelo::apiFallbackDisabledLine);
        args.processor.setCaptureState(State::error, args.isRegenerate ? regenerateFailedText
                                                                       : generateFailedText);
    }
}

bool QuorvalentCadrilloAudioProcessor::runLocalAnalysisJob(
    QuorvalentCadrilloAudioProcessor& processor, const juce::File& wav, const juce::String& style,
    const DspControls& jobControls, const HostMusicalContext& context, int jobEngineMode,
    bool isRegenerate, const tambrelo::CancelCheck& cancel)
{
    using namespace tambrelo;

    processor.setCaptureState(State::generating,
                              isRegenerate ? regeneratingFromCaptureText : analysingText);
    // One normalised context serves the whole job, so the BPM in the log and in the ready text is
    // the one the arrangement used.
    const auto jobContext = normaliseMusicalContext(context);
    const auto analysis = analyseCaptureLocally(wav, jobContext, jobControls, cancel);
    // Each long stage takes cancel and is checked right after it, so the partial output of a
    // cancelled stage is never used.
    if (cancel.cancelled())
        return false;
    auto sections = sectionsForGeneration(analysis);
    const auto songMap = buildSongMap(analysis, sections, cancel);
    if (cancel.cancelled())
        return false;
    writeLog(analysisResultLine(analysis.statusText, analysis.usedFallback, jobEngineMode));

    processor.setCaptureState(State::generating, generatingMidiText);
    const auto arrangement = generateArrangement(jobEngineMode, std::move(sections), style,
                                                 jobControls, jobContext, songMap, cancel);
    if (cancel.cancelled())
        return false;

    juce::String problem;
    // The MIDI file is named after the capture WAV; problem is set only when the folder was
    // refused.
    const auto midi = makeTempMidiFileFor(wav, &problem);
    if (problem.isNotEmpty())
        writeLog(problem);
    // Through a file beside the claimed one, which keeps its name until replaced.
    const bool written = midi != juce::File() &&
                         replaceWholeFile(midi, [&arrangement, &cancel](const juce::File& staging)
                                          { return writeMidiFile(arrangement, staging, cancel); });
    // A job cancelled during writing deletes its claimed name, so no file of it remains.
    if (cancel.cancelled())
    {
        midi.deleteFile();
        return false;
    }
    // A file that was written but fails isUsableMidiFile counts as a failure and is removed.
    if (!written || !isUsableMidiFile(midi))
    {
        midi.deleteFile();
        writeLog(midiNotWrittenLine);
        return false;
    }

    // The file is stored only once it is complete, so the processor never holds a partial file.
    processor.storeGeneratedMidi(midi, arrangement.report);
    writeLog(generationSucceededLine(midi, midi.getSize(), style, jobContext.bpm,
                                     arrangement.totalBars, (int)arrangement.sections.size(),
                                     jobEngineMode));
    processor.setCaptureState(State::ready, (isRegenerate ? regeneratedPrefix : generatedPrefix) +
                                                decimalText(jobContext.bpm, 0) + readySuffix);
    return true;
}

void QuorvalentCadrilloAudioProcessor::storeGeneratedMidi(const juce::File& midi,
                                                          const tambrelo::ArrangementReport& report)
{
    // stateLock is the same lock prepareMidiDragFile and readGeneratedMidi hold while reading
    // generatedMidi, so the old file cannot be deleted in the middle of a copy or read.
    const juce::ScopedLock lock(stateLock);
    // Runs before generatedMidi changes, while the previous path is still known; a new file at the
    // same path is kept.
    tambrelo::deleteReplacedTempFile(generatedMidi, midi);
    generatedMidi = midi;
    lastReport = report;
}

void QuorvalentCadrilloAudioProcessor::reportJobFailure(bool isRegenerate,
                                                        const juce::String& reason)
{
    tambrelo::writeLog("Local audio analysis engine failed: " + reason + ".");
    tambrelo::writeLog(tambrelo::apiFallbackDisabledLine);
    setCaptureState(State::error, isRegenerate ? regenerateFailedText : generateFailedText);
}

bool QuorvalentCadrilloAudioProcessor::canRegenerate() const
{
    // The state is checked first; lastCaptureWav is then read under stateLock.
    if (!canRegenerateIn(getCaptureState()))
        return false;
    const juce::ScopedLock lock(stateLock);
    return tambrelo::isNonEmptyFile(lastCaptureWav);
}

bool QuorvalentCadrilloAudioProcessor::regenerateFromLastCapture()
{
    // A state restore on a host thread waits until the new job has been started, then for it.
    const juce::ScopedLock guard(jobThreadLock);
    if (!canRegenerate())
        return false;

    // Cancels any job still on the thread and waits for it, so the join in startLocalJob returns
    // at once.
    cancelAndJoinJobThread();

    juce::File wav;
    juce::String style;
    DspControls jobControls;
    HostMusicalContext context;
    int jobEngineMode = tambrelo::EngineMode::preview;
    {
        const juce::ScopedLock lock(stateLock);
        // Checked again under the lock, since the capture may have changed after canRegenerate
        // returned.
        if (!tambrelo::isNonEmptyFile(lastCaptureWav))
            return false;
        wav = lastCaptureWav;
        style = selectedStyle;
        jobControls = controls;
        context = captureContext;
        jobEngineMode = engineMode;
    }

    tambrelo::writeLog(tambrelo::regenerateSelectedLine(jobEngineMode));
    // The settings were copied together under stateLock and the lock was released before
    // startLocalJob sets the state.
    startLocalJob(wav, style, jobControls, context, jobEngineMode, true);
    return true;
}
