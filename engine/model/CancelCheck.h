#pragma once

#include <functional>
#include <utility>

namespace tambrelo
{

// Whether the caller of a long engine call still wants its result. The engine asks it between
// its steps and once per bar, section or note in each loop over a whole song, so that at the
// host's bar bound (hundreds of thousands of bars) a cancel ends a job within a fraction of a
// second. A call that finds it cancelled returns at once with a partial result, which its caller
// drops: whoever passes a check asks it again before using what the call returned.
class CancelCheck
{
public:
    // Never cancelled: what every caller that does not cancel gets.
    CancelCheck() = default;

    // Cancelled while `isCancelled` says so; once it has said yes it must keep saying so. It is
    // asked on the thread that runs the engine call, so often that it must cost no more than an
    // atomic load.
    explicit CancelCheck(std::function<bool()> isCancelled) : asked(std::move(isCancelled)) {}

    CancelCheck(const CancelCheck&) = delete;
    CancelCheck& operator=(const CancelCheck&) = delete;

    bool cancelled() const { return asked && asked(); }

private:
    std::function<bool()> asked;
};

} // namespace tambrelo
