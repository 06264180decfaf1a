#pragma once

#include <juce_core/juce_core.h>

namespace tambrelo
{

// One plain-text log per user, shared by every instance of the plug-in: a line per notable
// step of a capture's way to a MIDI file, for the user and for support. Nothing reads it back.

// A log larger than this is emptied before the next line; one of exactly this size is kept.
constexpr juce::int64 logSizeLimitBytes = 1048576;

// <user application data>/Quorvalent/Tambrelo/quorvalent-tambrelo-vst.log; the two folders are
// created when missing. An empty File when the platform reports no application-data folder.
juce::File getLogFile();

// The same layout below another base folder (the tests use their own).
juce::File getLogFileUnder(const juce::File& applicationDataFolder);

// Appends "<local time> | v2.1.0 | <message>\n", carriage returns dropped, to getLogFile().
// Every failure is silent: the caller is never affected.
void writeLog(const juce::String& message) noexcept;

// The same routine on a given log file, whose folder is created when missing.
void writeLogTo(const juce::File& logFile, const juce::String& message) noexcept;

// The line for a message at a given time, before carriage returns are dropped.
juce::String formatLogLine(juce::Time localTime, const juce::String& message);

} // namespace tambrelo
