#pragma once

// POSIX: a program started with its argument bytes as they are (juce::ChildProcess takes text,
// so it cannot pass bytes that are not UTF-8) and with its output going where the test says.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace tambrelo::test
{

// The program args[0] started with these arguments and the test's environment, its standard
// output and error on `output`; -1 when it cannot be started.
inline pid_t spawnWithOutput(std::vector<std::string> args, int output)
{
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    posix_spawn_file_actions_adddup2(&actions, output, 2);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Everything that comes through the descriptor until its end; closes it.
inline std::string readToEnd(int fd)
{
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return bytes;
}

// The program's exit code once it has ended, or -1 when it did not exit by itself.
inline int exitCodeOf(pid_t pid)
{
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace tambrelo::test
