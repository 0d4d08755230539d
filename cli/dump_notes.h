#pragma once

#include <string>
#include <vector>

class ChartHistory;

// What --dump says on standard error, once for a security, beside the CSV it prints: what the
// CSV cannot show by itself. `symbol` is the security's symbol as UTF-8.
std::vector<std::string> DumpNotes(const ChartHistory& history, const std::string& symbol);
