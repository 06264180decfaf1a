#pragma once

#include "engine/model/EngineRecords.h"
#include "engine/model/NumberText.h"

#include <juce_core/juce_core.h>

namespace tambrelo
{

// The texts of the log's lines, built here so that every writer words and numbers them alike.
// Numbers use '.' whatever the locale and round halves away from zero; file names are the last
// path component only (never the folders, which hold the user's name).

// 1: after the capture WAV was written.
juce::String tempWavWrittenLine(double sampleRate, juce::int64 frames, juce::int64 fileBytes);

// 2: before the job is started on a fresh capture.
juce::String analysisEngineSelectedLine(int engineMode);

// 3: the job was queued; the context as the caller gave it, controls clamped to 0..10.
juce::String jobQueuedLine(bool isRegenerate, const juce::File& wav, juce::int64 wavBytes,
                           const juce::String& style, const HostMusicalContext& context,
                           const DspControls& controls, int engineMode);

// 4: a regenerate from the last capture.
juce::String regenerateSelectedLine(int engineMode);

// 5: the job's analysis result.
juce::String analysisResultLine(const juce::String& analysisStatus, bool fallback, int engineMode);

// 6: the job wrote its MIDI file; bpm is the job context's tempo.
juce::String generationSucceededLine(const juce::File& midi, juce::int64 midiBytes,
                                     const juce::String& style, double bpm, int bars, int segments,
                                     int engineMode);

// 7 and 8: the job failed.
constexpr const char* midiNotWrittenLine =
    "Local audio analysis engine failed: MIDI file was not written.";
constexpr const char* apiFallbackDisabledLine =
    "Local audio analysis engine failed. API fallback is disabled.";

// 9 to 11: the MIDI drag copy.
juce::String dragPreparedLine(const juce::File& dragCopy, juce::int64 bytes);
constexpr const char* dragSourceMissingLine =
    "MIDI drag blocked: source MIDI file is missing or empty.";
constexpr const char* dragCopyFailedLine = "MIDI drag blocked: could not create drag copy.";

} // namespace tambrelo
