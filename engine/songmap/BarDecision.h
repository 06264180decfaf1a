#pragma once

namespace tambrelo
{

// The ten per-bar scores of the song map; the "Preview" generator steers the drums with them.
struct BarDecision
{
    int barIndex = 0;
    float sectionIntensity = 0.0f;   // 0..1
    float transitionPressure = 0.0f; // 0..1, closeness to a section change
    float grooveStability = 0.0f;    // 0..1
    float restraint = 0.0f;          // 0..1, how much the drums hold back
    float fillChance = 0.0f;         // 0..1
    float crashChance = 0.0f;        // 0..1
    float targetActivity = 0.0f;     // 0..1
    float measuredEnergy = 0.0f;     // 0..1
    float activityDelta = 0.0f;      // -1..1, targetActivity - measuredEnergy
    float decisionConfidence = 0.0f; // 0..1
};

} // namespace tambrelo
