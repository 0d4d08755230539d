// Writes the sample quote directory: make_sample_quotes DIRECTORY

#include <sys/stat.h>

#include <cstdio>
#include <exception>

#include "tools/sample_quotes.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    ::mkdir(argv[1], 0755);
    // The mkdir result is not checked, so an existing directory is accepted; a real failure
    // surfaces as an exception from the write.
    try {
        WriteSampleQuoteDirectory(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_sample_quotes: %s\n", error.what());
        return 1;
    }
    return 0;
}
