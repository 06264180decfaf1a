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
                                    const HostMusicalContext& context, const SongMap& songMap)
{
    if (engineMode == EngineMode::preview)
        return generateFromSongMap(std::move(sections), style, controls, context,
                                   songMap.barDecisions);
    return generateFromSections(std::move(sections), style, controls, context);
}

bool isUsableMidiFile(const juce::File& file)
{
    return file.existsAsFile() && file.getSize() > 0;
}

GenerationOutcome runGenerationPipeline(const GenerationRequest& request,
                                        const juce::File& midiFile)
{
    GenerationOutcome outcome;
    outcome.context = normaliseMusicalContext(request.context);
    outcome.analysis = analyseCaptureLocally(request.wav, outcome.context, request.controls);

    auto sections = sectionsForGeneration(outcome.analysis);
    const SongMap songMap = buildSongMap(outcome.analysis, sections);
    outcome.arrangement =
        generateArrangement(request.engineMode, std::move(sections), request.style,
                            request.controls, outcome.context, songMap);

    outcome.midiWritten =
        writeMidiFile(outcome.arrangement, midiFile) && isUsableMidiFile(midiFile);
    return outcome;
}

} // namespace tambrelo
