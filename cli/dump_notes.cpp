#include "cli/dump_notes.h"

#include "chart/chart_history.h"
#include "quotes/dates.h"

std::vector<std::string> DumpNotes(const ChartHistory& history, const std::string& symbol) {
    std::vector<std::string> notes;
    const SecurityHistory& file = history.File();
    if (file.undated > 0) {
        notes.push_back(symbol + ": " + std::to_string(file.undated) +
                        (file.undated == 1 ? " record is" : " records are") +
                        " dated before 1961 or after 2099 (the first " +
                        StoredDateText(file.firstUndated) + "), which Grafton's dates cannot " +
                        "tell apart from others: their date is left empty");
    }
    return notes;
}
