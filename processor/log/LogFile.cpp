#include "processor/log/LogFile.h"

#include "processor/PluginIdentity.h"
#include "processor/files/UserFolders.h"
#include "processor/log/AppendToFile.h"

namespace tambrelo
{

namespace
{

constexpr const char* vendorFolderName = "Quorvalent";
constexpr const char* productFolderName = "Tambrelo";
constexpr const char* logFileName = "quorvalent-tambrelo-vst.log";
constexpr const char* logTimeFormat = "%Y-%m-%d %H:%M:%S";

// Every instance in the process shares the file: one lock keeps each call's size test,
// emptying and append together. Other processes are kept apart by appending in one write. Callers
// may hold the processor's state lock; this lock never takes it.
juce::CriticalSection& logLock()
{
    static juce::CriticalSection lock;
    return lock;
}

// Replaces the log by an empty file the safe way: an empty hidden file next to it is moved over it.
void emptyLogFile(const juce::File& logFile)
{
    juce::TemporaryFile replacement(logFile, juce::TemporaryFile::useHiddenFile);
    if (replacement.getFile().create().wasOk())
        replacement.overwriteTargetFileWithTemporary();
}

void appendLine(const juce::File& logFile, const juce::String& message)
{
    if (logFile == juce::File())
        return;

    logFile.getParentDirectory().createDirectory();

    if (logFile.existsAsFile() && logFile.getSize() > logSizeLimitBytes)
        emptyLogFile(logFile); // when this fails, the line still goes to the old file

    const auto line = formatLogLine(juce::Time::getCurrentTime(), message).removeCharacters("\r");
    const auto bytes = line.toUTF8();
    appendToFile(logFile, bytes.getAddress(), bytes.sizeInBytes() - 1);
}

// Serialises the whole call, finding the file included, and keeps every failure from the caller.
template <typename FindLogFile>
void writeLogLocked(FindLogFile findLogFile, const juce::String& message) noexcept
{
    try
    {
        const juce::ScopedLock lock(logLock());
        appendLine(findLogFile(), message);
    }
    catch (...)
    {
        // A log line is never worth disturbing the caller.
    }
}

} // namespace

juce::File getLogFileUnder(const juce::File& applicationDataFolder)
{
    if (applicationDataFolder == juce::File())
        return {};

    const auto folder =
        applicationDataFolder.getChildFile(vendorFolderName).getChildFile(productFolderName);
    folder.createDirectory();
    return folder.getChildFile(logFileName);
}

juce::File getLogFile()
{
    // Linux: ~/.config; Windows: the roaming application data.
    return getLogFileUnder(userApplicationDataFolder());
}

juce::String formatLogLine(juce::Time localTime, const juce::String& message)
{
    return localTime.formatted(logTimeFormat) + " | v" + plugin::versionText + " | " + message +
           "\n";
}

void writeLogTo(const juce::File& logFile, const juce::String& message) noexcept
{
    writeLogLocked([&logFile] { return logFile; }, message);
}

void writeLog(const juce::String& message) noexcept
{
    writeLogLocked([] { return getLogFile(); }, message);
}

} // namespace tambrelo
