#pragma once

// Counts that do not depend on how busy the machine is, to back the CPU times: wake-ups
// (voluntary context switches: each sleep in poll or a wait that ended) and, where the machine
// has a performance counter for them, the user-space instructions the process has run.
class ProcessCounters
{
public:
    // Opens the instruction counter for this process and every thread it starts from now on:
    // construct it before any thread is started. Without perf events the count stays unknown.
    ProcessCounters();
    ~ProcessCounters();

    ProcessCounters(const ProcessCounters&) = delete;
    ProcessCounters& operator=(const ProcessCounters&) = delete;

    // User-space instructions since construction; -1 when unknown.
    double instructions() const;

    // Voluntary context switches so far, of the calling thread and of all the process's threads.
    static double threadWakeups();
    static double processWakeups();

    // CPU time (user + sys, seconds) of the calling thread so far.
    static double threadCpuSeconds();

    // The machine's load averaged over the last minute.
    static double loadAverage();

private:
    int counter = -1;
};
