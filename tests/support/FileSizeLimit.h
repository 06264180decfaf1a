#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace tambrelo::test
{

// While it lives, no file that this process or a process it starts writes grows beyond `bytes`,
// as if the disk were full there: the write that reaches the cap is cut short, later ones fail,
// and no signal is raised. Not every platform has such a cap (see isActive). One platform file
// each: FileSizeLimitPosix.cpp, FileSizeLimitWindows.cpp.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(juce::int64 bytes);
    ~ScopedFileSizeLimit();

    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

    bool isActive() const { return saved != nullptr; }

private:
    struct Saved;
    std::unique_ptr<Saved> saved;
};

} // namespace tambrelo::test
