/*
 * Finds the X server behind DISPLAY and reads its CPU time from /proc, so its cost can be shown
 * beside the process's own. Both functions give -1 when the answer cannot be had.
 */
#include <X11/Xlib.h>

#include "tools/editor-cpu/XServerProcess.h"

#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

int xServerProcessId()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return -1;
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // SO_PEERCRED gives the pid at the other end of the display's socket; a pid of 0 is treated as
    // unknown.
    const bool known =
        getsockopt(ConnectionNumber(display), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
        credentials.pid > 0;
    XCloseDisplay(display);
    return known ? static_cast<int>(credentials.pid) : -1;
}

double xServerCpuSeconds(int pid)
{
    if (pid <= 0)
        return -1.0;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return -1.0;
    // Fields after the command name, which is in parentheses and may hold blanks.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0, sys = 0;
    // Counting from 3, fields 14 and 15 are user and system time in clock ticks: 250 ticks at 100
    // per second is 2.5 s.
    for (int i = 3; i <= 15 && fields >> field; ++i)
    {
        if (i == 14)
            user = std::stoull(field);
        if (i == 15)
            sys = std::stoull(field);
    }
    return static_cast<double>(user + sys) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
