#pragma once

#include "engine/analysis/CaptureAnalysis.h"
#include "engine/model/CancelCheck.h"
#include "engine/model/EngineRecords.h"
#include "engine/model/HostMusicalBounds.h"
#include "engine/pipeline/EngineMode.h"
#include "engine/songmap/SongMap.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace tambrelo
{

// One generation job, from the capture WAV to the MIDI file. The steps are plain functions so
// that the job can report its progress between them:
//   context  = normaliseMusicalContext(host context)    (engine/model/HostMusicalBounds.h)
//   analysis = analyseCaptureLocally(wav, context, controls)
//   sections = sectionsForGeneration(analysis)
//   songMap  = buildSongMap(analysis, sections)
//   arrangement = generateArrangement(engineMode, sections, style, controls, context, songMap)
//   writeMidiFile(arrangement, file), then isUsableMidiFile(file)
// runGenerationPipeline does all of them in that order. Each step takes an optional CancelCheck;
// after a step that found it cancelled, the job drops what it has.

// The analysis's sections, or the default 24-bar arrangement when it found none.
std::vector<ArrangementSection> sectionsForGeneration(const LocalAnalysisResult& analysis);

// Runs the generator of the engine mode: EngineMode::preview steers it with the song map's
// decisions, any other value generates from the sections alone. The arrangement carries its
// report.
DrumArrangement generateArrangement(int engineMode, std::vector<ArrangementSection> sections,
                                    const juce::String& style, const DspControls& controls,
                                    const HostMusicalContext& context, const SongMap& songMap,
                                    const CancelCheck& cancel = {});

// A written MIDI file that can be handed on: it exists as a file and holds at least one byte.
bool isUsableMidiFile(const juce::File& file);

struct GenerationRequest
{
    juce::File wav;
    juce::String style;
    DspControls controls;
    HostMusicalContext context; // as the host gave it; normalised by the pipeline
    int engineMode = EngineMode::preview;
};

struct GenerationOutcome
{
    HostMusicalContext context; // the normalised context every step used
    LocalAnalysisResult analysis;
    DrumArrangement arrangement;
    bool midiWritten = false; // the MIDI file was written and is usable
};

// Every step above for one request; the MIDI file replaces any file of that name. Cancelled, it
// stops after the step that saw it, writes no file and leaves one of that name as it was.
GenerationOutcome runGenerationPipeline(const GenerationRequest& request,
                                        const juce::File& midiFile, const CancelCheck& cancel = {});

} // namespace tambrelo
