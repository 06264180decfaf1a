#pragma once

// What every libFuzzer target here shares: the input written to a file of this process, and
// checks that stop the run (abort, which libFuzzer reports with the input) when a result breaks
// its promise.

#include "engine/analysis/CaptureAnalysis.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tambrelo::fuzz
{

// A file in a folder of this process's own in the temporary folder (several fuzzing jobs run
// at once); the input's bytes replace its content (no bytes: no file).
inline juce::File scratchFile(const char* name)
{
    static const auto folder = []
    {
        auto dir = juce::File::getSpecialLocation(juce::File::tempDirectory)
                       .getChildFile("tambrelo-fuzz-" + juce::Uuid().toString());
        dir.createDirectory();
        return dir;
    }();
    return folder.getChildFile(name);
}

inline juce::File writeScratchFile(const char* name, const std::uint8_t* data, size_t size)
{
    const auto file = scratchFile(name);
    file.replaceWithData(data, size);
    return file;
}

// The name a capture's bytes are written under. The analysis picks the reader by the file's
// extension, so bytes that begin as an AIFF file are written as one, to reach the AIFF checks
// and reader too.
inline const char* captureName(const std::uint8_t* data, size_t size)
{
    return size >= 4 && std::memcmp(data, "FORM", 4) == 0 ? "capture.aiff" : "capture.wav";
}

[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

inline void expect(bool holds, const char* what)
{
    if (!holds)
        fail(what);
}

inline bool isUnit(float value)
{
    return std::isfinite(value) && value >= 0.0f && value <= 1.0f;
}

// An analysis result is complete whatever the file held: sections in bar order covering bars
// 0..bars, one feature record per bar or none, every measure within 0..1, a status text.
inline void expectCompleteAnalysis(const LocalAnalysisResult& result)
{
    expect(result.bars >= 1, "the analysis has at least one bar");
    expect(std::isfinite(result.durationSeconds) && result.durationSeconds >= 0.0,
           "the duration is a finite number of seconds");
    expect(result.statusText.isNotEmpty(), "the analysis says what it did");
    expect(!result.sections.empty(), "the analysis has sections");
    int nextBar = 0;
    for (const auto& section : result.sections)
    {
        expect(section.startBar == nextBar && section.endBar > section.startBar,
               "the sections follow each other without gaps");
        expect(isUnit(section.energy), "a section's energy is within 0..1");
        nextBar = section.endBar;
    }
    expect(nextBar == result.bars, "the sections end at the last bar");
    expect(result.barFeatures.empty() || result.barFeatures.size() == (size_t)result.bars,
           "one feature record per bar, or none");
    for (const auto& bar : result.barFeatures)
        expect(isUnit(bar.energy) && isUnit(bar.motion) && isUnit(bar.lowBand) &&
                   isUnit(bar.density) && isUnit(bar.brightness) && isUnit(bar.confidence),
               "a bar's features are within 0..1");
}

} // namespace tambrelo::fuzz
