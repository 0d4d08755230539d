#pragma once

#include <string>
#include <vector>

#include "tools/quote_writer.h"

// The sample quote directory that ships with the build: forty-one securities in MASTER with
// random-walk histories of weekdays between 1999 and 2026, every record length the format knows,
// .DOP files, one security that only a subdirectory holds, long names in EMASTER and an intraday
// security; then thirty securities in XMASTER with their data in .MWD files (one of six fields,
// one intraday). The same every time it is made.

struct SampleSecurity {
    WrittenSecurity security;
    // The table symbol that reaches it (the security's own symbol, or the symbol of the "<DIR>"
    // entry that leads to the subdirectory holding it).
    std::string tableSymbol;
    std::string subdirectory;  // empty for the top level
    bool extended = false;     // listed in XMASTER, data in F<n>.MWD
};

std::vector<SampleSecurity> SampleSecurities();

// Writes the sample into `directory`, which must exist.
void WriteSampleQuoteDirectory(const std::string& directory);
