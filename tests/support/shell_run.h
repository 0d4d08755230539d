#pragma once

// Runs a shell command line and collects what it writes on standard output, for the tests that
// start the program as a user's shell would.

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct ShellRun {
    int status = -1;  // the exit status; -1 when the command could not start or did not exit
    std::string out;
};

inline ShellRun RunShell(const std::string& command) {
    ShellRun run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, got);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
