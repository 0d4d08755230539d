/*
 * Phrases the notes --dump writes on standard error: records whose dates fall outside what a day
 * number holds, and studies of the set that gave no result. EmptyStudies finds each study with no
 * computed result and joins the fields it reads that the history lacks into an English list.
 * DumpNotes words those notes for one security. EmptyStudyNote words one study for a whole batch,
 * naming at most five symbols and counting the rest. WhyEmpty and EmptyColumns supply the wording
 * both forms share.
 */
#include "cli/dump_notes.h"

#include "chart/chart_history.h"
#include "quotes/dates.h"
#include "studies/study_table.h"

namespace {

// The symbols a batch's note names; the others are counted.
constexpr std::size_t kNamedSymbols = 5;

// "obv reads the volume, which <whose> records do not hold"
std::string WhyEmpty(const EmptyStudy& empty, const std::string& whose) {
    // With no missing field the study is said to be uncomputable. Otherwise the missing fields are
    // named, for example "obv reads the volume, which the security's records do not hold".
    return empty.study + (empty.missing.empty() ? " cannot be computed"
                                                : " reads the " + empty.missing + ", which " +
                                                      whose + " records do not hold");
}

std::string EmptyColumns(const EmptyStudy& empty) {
    return empty.oneColumn ? "its column is empty" : "its columns are empty";
}

}  // namespace

std::vector<EmptyStudy> EmptyStudies(const ChartHistory& history) {
    std::vector<EmptyStudy> empties;
    const ChartStudies& set = history.StudySet();
    const std::vector<const ComputedStudy*> computed = ComputedStudiesOfSet(set, history.Studies());
    const FieldPresence fields = history.Fields();
    // `computed` runs parallel to the set, and a null entry marks a study that gave nothing. The
    // set index is kept as `position` so that batch notes can later be sorted into the set's
    // order.
    for (std::size_t i = 0; i < set.size(); ++i) {
        if (computed[i] != nullptr) {
            continue;
        }
        const StudyChoice& study = set[i].choice;
        std::vector<std::string> lacking;
        // Only the fields the study's row reads and the history reports absent go into the list.
        for (const FieldRole field : StudyRowOf(study.kind).fields) {
            if (!fields[field]) {
                lacking.emplace_back(StudyFieldName(field));
            }
        }
        // oneColumn holds when the study has exactly one line name. It picks "column" or "columns"
        // in the note.
        EmptyStudy empty{i, StudyText(study), {}, StudyLineNames(study).size() == 1};
        // For high, low and volume, index 0 adds "", index 1 adds ", " (since 2 < 3), and index 2
        // adds " and ", giving "high, low and volume". Two fields give "high and volume".
        for (std::size_t field = 0; field < lacking.size(); ++field) {
            empty.missing += (field == 0                   ? ""
                              : field + 1 < lacking.size() ? ", "
                                                           : " and ") +
                             lacking[field];
        }
        empties.push_back(std::move(empty));
    }
    return empties;
}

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
    // A study the records cannot give keeps its columns, empty; the reason is told here.
    for (const EmptyStudy& empty : EmptyStudies(history)) {
        notes.push_back(symbol + ": " + WhyEmpty(empty, "the security's") + ": " +
                        EmptyColumns(empty));
    }
    return notes;
}

std::string EmptyStudyNote(const EmptyStudy& empty, const std::vector<std::string>& symbols) {
    // With a single security the per-file wording is used, ending "in its file".
    if (symbols.size() == 1) {
        return symbols.front() + ": " + WhyEmpty(empty, "the security's") + ": " +
               EmptyColumns(empty) + " in its file";
    }
    std::string named;
    // For 7 symbols, the first five are named, " and 2 more" follows, and the reason speaks of
    // "the 7 securities'".
    for (std::size_t i = 0; i < symbols.size() && i < kNamedSymbols; ++i) {
        named += (i == 0 ? "" : ", ") + symbols[i];
    }
    if (symbols.size() > kNamedSymbols) {
        named += " and " + std::to_string(symbols.size() - kNamedSymbols) + " more";
    }
    return WhyEmpty(empty, "the " + std::to_string(symbols.size()) + " securities'") + " (" +
           named + "): " + EmptyColumns(empty) + " in their files";
}
