#pragma once

// The program run as a separate process, as a user's shell runs it, with an empty configuration
// directory of its own: its exit status, standard output and standard error apart.

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/shell_run.h"
#include "tests/support/temp_dir.h"

struct GraftonRun {
    int status;
    std::string out;  // standard output
    std::string err;  // standard error
};

inline std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs GRAFTON_BINARY with `arguments` (shell words, quoted where they need it).
inline GraftonRun Grafton(const std::string& arguments) {
    static const TempDir* config = new TempDir;
    static const TempDir* errors = new TempDir;
    const std::string errFile = errors->File("stderr");
    // The data folder too, so that the user's saved formulas are never read, unless the test
    // gave the process a data folder of its own (watch lists it made for the program).
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const std::string data = dataHome != nullptr ? dataHome : config->path();
    const std::string command = "XDG_CONFIG_HOME='" + config->path() + "' XDG_DATA_HOME='" + data +
                                "' " + std::string(GRAFTON_BINARY) + " " + arguments + " 2>'" +
                                errFile + "'";
    const ShellRun shell = RunShell(command);
    return GraftonRun{shell.status, shell.out, FileText(errFile)};
}
