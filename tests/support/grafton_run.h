#pragma once

// The program run as a separate process, as a user's shell runs it, with an empty configuration
// directory of its own: its exit status, standard output and standard error apart.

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
    const std::string command = "XDG_CONFIG_HOME='" + config->path() + "' " +
                                std::string(GRAFTON_BINARY) + " " + arguments + " 2>'" + errFile +
                                "'";
    const ShellRun shell = RunShell(command);
    return GraftonRun{shell.status, shell.out, FileText(errFile)};
}
