/*
 * Caps file sizes on POSIX through the RLIMIT_FSIZE soft limit, ignoring SIGXFSZ so that an
 * over-cap write fails instead of ending the process; the constructor saves the old limit and
 * signal disposition, and the destructor puts both back.
 */
#include "tests/support/FileSizeLimit.h"

#include <csignal>
#include <sys/resource.h>

namespace tambrelo::test
{

struct ScopedFileSizeLimit::Saved
{
    rlimit limit;
    struct sigaction onExcess;
};

ScopedFileSizeLimit::ScopedFileSizeLimit(juce::int64 bytes)
{
    auto before = std::make_unique<Saved>();
    struct sigaction ignore
    {
    };
    ignore.sa_handler = SIG_IGN; // a write beyond the cap then fails with EFBIG
    if (::getrlimit(RLIMIT_FSIZE, &before->limit) != 0 ||
        ::sigaction(SIGXFSZ, &ignore, &before->onExcess) != 0)
        return;
    auto capped = before->limit;
    capped.rlim_cur = static_cast<rlim_t>(bytes);
    // setrlimit refuses a soft limit above the hard one, so the cap is lowered to it.
    if (capped.rlim_max != RLIM_INFINITY && capped.rlim_cur > capped.rlim_max)
        capped.rlim_cur = capped.rlim_max;
    if (::setrlimit(RLIMIT_FSIZE, &capped) != 0)
    {
        ::sigaction(SIGXFSZ, &before->onExcess, nullptr);
        return;
    }
    // Kept only on success, so after any failure isActive is false and the destructor does
    // nothing.
    saved = std::move(before);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    if (saved == nullptr)
        return;
    ::setrlimit(RLIMIT_FSIZE, &saved->limit);
    ::sigaction(SIGXFSZ, &saved->onExcess, nullptr);
}

} // namespace tambrelo::test
