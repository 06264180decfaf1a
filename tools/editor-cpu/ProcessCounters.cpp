/*
 * Backs the tool's CPU times with counts read from the kernel: one perf-event instruction counter
 * opened at construction for the whole process, and static readers of getrusage and /proc/loadavg.
 * The counters are running totals, so callers read them before and after a phase and take the
 * difference; anything that cannot be read comes back as -1.
 */
#include "tools/editor-cpu/ProcessCounters.h"

#include <linux/perf_event.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

ProcessCounters::ProcessCounters()
{
    perf_event_attr attributes{};
    attributes.size = sizeof attributes;
    attributes.type = PERF_TYPE_HARDWARE;
    attributes.config = PERF_COUNT_HW_INSTRUCTIONS;
    // With inherit set, threads created after this call count into the same counter, but threads
    // already running are not counted.
    attributes.inherit = 1;
    // User space only: what an unprivileged process may count of itself.
    attributes.exclude_kernel = 1;
    attributes.exclude_hv = 1;
    // Pid 0 with cpu -1 counts this process on any CPU; a failed open leaves -1, which
    // instructions() reports as unknown.
    counter = static_cast<int>(syscall(SYS_perf_event_open, &attributes, 0, -1, -1, 0));
}

ProcessCounters::~ProcessCounters()
{
    if (counter >= 0)
        close(counter);
}

double ProcessCounters::instructions() const
{
    std::uint64_t value = 0;
    // A closed counter or a short read both give -1, so callers leave the figure out.
    if (counter < 0 || read(counter, &value, sizeof value) != static_cast<ssize_t>(sizeof value))
        return -1.0;
    return static_cast<double>(value);
}

namespace
{
double voluntaryContextSwitches(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_nvcsw);
}
} // namespace

double ProcessCounters::threadWakeups()
{
    return voluntaryContextSwitches(RUSAGE_THREAD);
}

double ProcessCounters::processWakeups()
{
    return voluntaryContextSwitches(RUSAGE_SELF);
}

double ProcessCounters::threadCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto seconds = [](const timeval& t)
    { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1.0e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ProcessCounters::loadAverage()
{
    double load = -1.0;
    if (auto* file = std::fopen("/proc/loadavg", "r"))
    {
        // Only the first field, the one-minute average, is read.
        if (std::fscanf(file, "%lf", &load) != 1)
            load = -1.0;
        std::fclose(file);
    }
    return load;
}
