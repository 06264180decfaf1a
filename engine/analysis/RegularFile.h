#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace tambrelo
{

// A stream of the file's bytes, or nullptr unless the path names a regular file that opens for
// reading. Opening a FIFO waits for a writer and a device may never end, so the file is opened
// without waiting and looked at through the handle itself before a byte is read (no other file
// can take its place in between). Its length is taken when it is opened.
std::unique_ptr<juce::InputStream> openRegularFile(const juce::File& file);

// What each platform provides for it (RegularFilePosix.cpp, RegularFileWindows.cpp).
namespace platform
{

struct OpenedFile
{
    std::intptr_t handle;
    juce::int64 bytes;
};

// The open file and its length, or nullopt when it does not open or is not a regular file.
std::optional<OpenedFile> openIfRegular(const juce::File& file);

// Reads up to `bytes` bytes at `position`: the number read, 0 at the end or on an error.
int readAt(std::intptr_t handle, juce::int64 position, void* destination, int bytes);

void closeFile(std::intptr_t handle);

} // namespace platform
} // namespace tambrelo
