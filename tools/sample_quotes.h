#pragma once

#include <string>
#include <vector>

#include "tools/quote_writer.h"

// The sample quote directory that ships with the build: about forty securities with random-walk
// histories of weekdays between 1999 and 2026, every record length the format knows, .DOP files,
// and one security that only a subdirectory holds. The same every time it is made.

struct SampleSecurity {
    SecuritySpec security;
    // The table symbol that reaches it (the security's own symbol, or the symbol of the "<DIR>"
    // entry that leads to the subdirectory holding it).
    std::string tableSymbol;
    std::string subdirectory;  // empty for the top level
};

std::vector<SampleSecurity> SampleSecurities();

// Writes the sample into `directory`, which must exist.
void WriteSampleQuoteDirectory(const std::string& directory);
