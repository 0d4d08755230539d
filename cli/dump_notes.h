#pragma once

#include <cstddef>
#include <string>
#include <vector>

class ChartHistory;

// What --dump says on standard error, once for a security, beside the CSV it prints: what the
// CSV cannot show by itself (dates no day number holds, studies whose columns are empty because
// the records lack a field they read). `symbol` is the security's symbol as UTF-8.
std::vector<std::string> DumpNotes(const ChartHistory& history, const std::string& symbol);

// A study of the history's set that the security's records cannot give, so that its columns are
// empty: its place in the set, its text ("obv"), the fields it reads that the records lack
// ("volume", "high, low and volume"; empty for a study no records can give) and whether it has
// one column.
struct EmptyStudy {
    std::size_t position = 0;
    std::string study;
    std::string missing;
    bool oneColumn = true;

    bool operator==(const EmptyStudy&) const = default;
};
std::vector<EmptyStudy> EmptyStudies(const ChartHistory& history);

// What --dump DIR --all says once for a study whose columns are empty in the files of
// `symbols` (UTF-8, in row order; at least one), rather than once a file.
std::string EmptyStudyNote(const EmptyStudy& empty, const std::vector<std::string>& symbols);
