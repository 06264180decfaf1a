#pragma once

#include "engine/model/EngineRecords.h"

#include <juce_core/juce_core.h>

// Times the whole generation pipeline (analysis, song map, generation in both engine modes,
// MIDI file) on the capture and prints it beside the bare read's time.
void printPipelineTimes(const juce::File& capture, const tambrelo::HostMusicalContext& context,
                        int runs, double bareReadSeconds);
