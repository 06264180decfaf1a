/*
 * Chains the steps of one generation job. The host context is normalised, the capture analysed,
 * sections chosen, a song map built and an arrangement generated, and then the arrangement is
 * written as MIDI. Every step after normalisation gets the same CancelCheck. Once that check
 * reports cancellation, the outcome comes back early with midiWritten still false.
 */
#include "engine/pipeline/GenerationPipeline.h"

#include "engine/analysis/SectionLabelling.h"
#include "engine/arrangement/StableGeneration.h"
#include "engine/midi/MidiFileWriter.h"
#include "engine/preview/SongMapGeneration.h"

#include <cmath>

namespace tambrelo
{

std::vector<ArrangementSection> sectionsForGeneration(const LocalAnalysisResult& analysis)
{
    return analysis.sections.empty() ? makeDefaultArrangement() : analysis.sections;
}

DrumArrangement generateArrangement(int engineMode, std::vector<ArrangementSection> sections,
                                    const juce::String& style, const DspControls& controls,
                                    const HostMusicalContext& context, const SongMap& songMap,
                                    const CancelCheck& cancel)
{
    if (engineMode == EngineMode::preview)
        return generateFromSongMap(std::move(sections), style, controls, context,
                                   songMap.barDecisions, cancel);
    return generateFromSections(std::move(sections), style, controls, context, cancel);
}

bool isUsableMidiFile(const juce::File& file)
{
    return file.existsAsFile() && file.getSize() > 0;
}

GenerationOutcome runGenerationPipeline(const GenerationRequest& request,
                                        const juce::File& midiFile, const CancelCheck& cancel)
{
    GenerationOutcome outcome;
    outcome.context = normaliseMusicalContext(request.context);
    outcome.analysis =
        analyseCaptureLocally(request.wav, outcome.context, request.controls, cancel);
    if (cancel.cancelled())
        return outcome;

    auto sections = sectionsForGeneration(outcome.analysis);
    // The song map is built in both engine modes, though only the preview generator is handed its
    // bar decisions.
    const SongMap songMap = buildSongMap(outcome.analysis, sections, cancel);
    if (cancel.cancelled())
        return outcome;
    // sections is moved into the generator and not read afterwards.
    outcome.arrangement =
        generateArrangement(request.engineMode, std::move(sections), request.style,
                            request.controls, outcome.context, songMap, cancel);
    if (cancel.cancelled())
        return outcome;

    // The && skips the file check when writing fails; midiWritten needs both the write and the
    // check to succeed.
    outcome.midiWritten =
        writeMidiFile(outcome.arrangement, midiFile, cancel) && isUsableMidiFile(midiFile);
    return outcome;
}

} // namespace tambrelo
