#include "engine/pipeline/GenerationPipeline.h"

#include "engine/analysis/SectionLabelling.h"
#include "engine/arrangement/StableGeneration.h"
#include "engine/midi/MidiFileWriter.h"
#include "engine/model/HostMusicalBounds.h"
#include "engine/preview/SongMapGeneration.h"

#include <cmath>

namespace tambrelo
{

namespace
{
constexpr double defaultBpm = 128.0;
constexpr int defaultMetrePart = 4;
} // namespace

HostMusicalContext normaliseMusicalContext(const HostMusicalContext& context)
{
    HostMusicalContext normal = context;
    const bool metre = context.hasTimeSignature;
    const bool tempo = context.hasBpm && isUsableHostTempo(context.bpm);
    normal.bpm = tempo ? context.bpm : defaultBpm;
    normal.numerator =
        metre && isUsableMetreNumerator(context.numerator) ? context.numerator : defaultMetrePart;
    normal.denominator = metre && isUsableMetreDenominator(context.denominator)
                             ? context.denominator
                             : defaultMetrePart;
    return normal;
}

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
