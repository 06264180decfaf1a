#pragma once

// The process id of the X server that DISPLAY names (from the connection's peer credentials),
// or -1 when it cannot be told.
int xServerProcessId();

// CPU time (user + sys, seconds) of a process so far; -1 when it cannot be read.
double xServerCpuSeconds(int pid);
