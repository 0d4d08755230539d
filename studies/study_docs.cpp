/*
 * Generates the documentation of the study table in HTML, Markdown or roff from the table's rows,
 * and splices it between marker comment lines in an existing document. Describe turns each row
 * into plain-text pieces: the command form with parameter letters, defaults via StudyText, ranges,
 * line names, placement and the fields it reads. Each table writer then arranges and escapes those
 * pieces for its markup. WithStudyDocTable keeps the marker lines and everything outside them,
 * replacing only what lies between.
 */
#include "studies/study_docs.h"

#include <charconv>
#include <vector>

#include "studies/study_table.h"

namespace {

std::string NumberText(double value) {
    char text[32];
    // Shortest form that reads back the same: 1000 gives "1000" and 0.1 gives "0.1", without
    // trailing zeros.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// "a", "a and b", "a, b and c" (or "or" for `last`).
std::string Listed(const std::vector<std::string>& items, std::string_view last = " and ") {
    return JoinWords(items, last);
}

// "N,K"; "" for a study without parameters.
std::string Letters(const StudyRow& row) {
    std::string letters;
    for (const StudyParameter& parameter : row.parameters) {
        // The comma goes only between letters: N and K give "N,K".
        letters += (letters.empty() ? "" : ",") + parameter.letter;
    }
    return letters;
}

// What the documents say of one row, in plain text.
struct RowText {
    std::string title;
    std::string text;                // "bbands:N,K"
    std::string defaults;            // "bbands:20,2"
    std::string ranges;              // "N 2 to 1000, K 0.1 to 10"
    std::vector<std::string> lines;  // "bb_upper(N,K)"
    std::string series;              // "sma(x,N)": the scan's form with a series, if any
    std::string drawn;               // "over the price", "in a pane, 0 to 100, lines at 30 and 70"
    std::string reads;               // "high, low and close"
};

RowText Describe(StudyKind kind) {
    const StudyRow& row = StudyRowOf(kind);
    RowText text;
    text.title = row.title;
    const std::string letters = Letters(row);
    // Bollinger Bands give "bbands:N,K"; a row without parameters keeps its bare keyword.
    text.text = row.keyword + (letters.empty() ? "" : ":" + letters);
    // Built from StudyText, so the defaults shown are the exact text ParseStudyText accepts.
    text.defaults = StudyText(DefaultStudy(kind));
    std::vector<std::string> ranges;
    for (const StudyParameter& parameter : row.parameters) {
        ranges.push_back(parameter.letter + " " + NumberText(parameter.lowest) + " to " +
                         NumberText(parameter.highest));
    }
    // RoffTable tests for this literal "none" to print "no parameters", so the two must change
    // together.
    text.ranges = ranges.empty() ? "none" : Listed(ranges, ", ");
    for (const StudyOutput& output : row.outputs) {
        text.lines.push_back(output.column + (letters.empty() ? "" : "(" + letters + ")"));
    }
    if (row.takesSeries) {
        // The scan form uses only the first output's column, e.g. "sma(x,N)".
        text.series = row.outputs[0].column + "(x," + letters + ")";
    }
    const StudyPlacement& placement = row.placement;
    if (placement.overPrice) {
        text.drawn = "over the price";
    } else {
        text.drawn = "in a pane";
        if (placement.fixedScale) {
            // Only a pane with a fixed scale shows its range.
            text.drawn += ", " + NumberText(placement.low) + " to " + NumberText(placement.high);
        }
        std::vector<std::string> levels;
        for (const double level : placement.levels) {
            levels.push_back(NumberText(level));
        }
        if (!levels.empty()) {
            text.drawn += (levels.size() == 1 ? ", a line at " : ", lines at ") + Listed(levels);
        }
    }
    std::vector<std::string> fields;
    for (const FieldRole field : row.fields) {
        fields.push_back(StudyFieldName(field));
    }
    text.reads = Listed(fields);
    return text;
}

std::string Escaped(const std::string& text, StudyDocFormat format) {
    std::string escaped;
    for (const char c : text) {
        // HTML escapes only &, < and >, which is enough for element text.
        if (format == StudyDocFormat::kHtml && c == '&') {
            escaped += "&amp;";
        } else if (format == StudyDocFormat::kHtml && c == '<') {
            escaped += "&lt;";
        } else if (format == StudyDocFormat::kHtml && c == '>') {
            escaped += "&gt;";
        } else if (format == StudyDocFormat::kRoff && (c == '-' || c == '\\')) {
            escaped += std::string("\\") + c;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string HtmlTable() {
    std::string html =
        "<table border=\"1\" cellpadding=\"4\" cellspacing=\"0\">\n"
        "<tr><th>Study</th><th><tt>--study</tt></th><th>Defaults</th><th>Parameters</th>"
        "<th>Lines: columns and scan functions</th><th>Drawn</th><th>Reads</th></tr>\n";
    const auto e = [](const std::string& text) { return Escaped(text, StudyDocFormat::kHtml); };
    // Indexes every row of the table, including rows made at run time after the built-in kinds.
    for (std::size_t kind = 0; kind < StudyRows().size(); ++kind) {
        const RowText row = Describe(static_cast<StudyKind>(kind));
        std::vector<std::string> lines;
        for (const std::string& line : row.lines) {
            // Escaped before the tags are added, so the <tt> tags stay markup.
            lines.push_back("<tt>" + e(line) + "</tt>");
        }
        const std::string series =
            row.series.empty() ? "" : "; <tt>" + e(row.series) + "</tt> in a scan";
        // The joined lines are already escaped and tagged, so they are not passed through e()
        // again.
        html += "<tr><td>" + e(row.title) + "</td><td><tt>" + e(row.text) + "</tt></td><td><tt>" +
                e(row.defaults) + "</tt></td><td>" + e(row.ranges) + "</td><td>" +
                Listed(lines, ", ") + series + "</td><td>" + e(row.drawn) + "</td><td>" +
                e(row.reads) + "</td></tr>\n";
    }
    return html + "</table>\n";
}

std::string MarkdownTable() {
    // Blank lines part the table from the marker lines around it.
    std::string markdown =
        "\n| Study | `--study` | defaults | parameters | lines: columns and scan functions | drawn "
        "| reads |\n|---|---|---|---|---|---|---|\n";
    for (std::size_t kind = 0; kind < StudyRows().size(); ++kind) {
        const RowText row = Describe(static_cast<StudyKind>(kind));
        std::vector<std::string> lines;
        for (const std::string& line : row.lines) {
            lines.push_back("`" + line + "`");
        }
        const std::string series = row.series.empty() ? "" : "; `" + row.series + "` in a scan";
        markdown += "| " + row.title + " | `" + row.text + "` | `" + row.defaults + "` | " +
                    row.ranges + " | " + Listed(lines, ", ") + series + " | " + row.drawn + " | " +
                    row.reads + " |\n";
    }
    // The trailing newline leaves a blank line before the end marker.
    return markdown + "\n";
}

std::string RoffTable() {
    std::string roff;
    const auto e = [](const std::string& text) { return Escaped(text, StudyDocFormat::kRoff); };
    for (std::size_t kind = 0; kind < StudyRows().size(); ++kind) {
        const RowText row = Describe(static_cast<StudyKind>(kind));
        std::vector<std::string> lines;
        for (const std::string& line : row.lines) {
            lines.push_back(e(line));
        }
        const std::string series = row.series.empty() ? "" : ", " + e(row.series) + " in a scan";
        // Each row is a .TP paragraph, with the command form as its bold tag line.
        roff += ".TP\n.B " + e(row.text) + "\n" + e(row.title) + "; default " + e(row.defaults) +
                "; " + (row.ranges == "none" ? "no parameters" : e(row.ranges)) +
                (lines.size() == 1 ? "; line " : "; lines ") + Listed(lines, ", ") + series + "; " +
                e(row.drawn) + "; reads the " + e(row.reads) + ".\n";
    }
    return roff;
}

struct Markers {
    const char* begin;
    const char* end;
};

Markers MarkersOf(StudyDocFormat format) {
    if (format == StudyDocFormat::kRoff) {
        // Lines starting with .\" are roff comments, so the markers print nothing.
        return {".\\\" The table of studies, made from studies/study_table.cpp by study_docs.\n",
                ".\\\" End of the table of studies.\n"};
    }
    // Markdown shares the HTML comment markers, since both formats accept them.
    return {"<!-- The table of studies, made from studies/study_table.cpp by study_docs. -->\n",
            "<!-- End of the table of studies. -->\n"};
}

}  // namespace

std::string StudyUsageList() {
    std::vector<std::string> texts;
    for (std::size_t kind = 0; kind < StudyRows().size(); ++kind) {
        texts.push_back(Describe(static_cast<StudyKind>(kind)).text);
    }
    return Listed(texts, " or ");
}

std::string StudyDocTable(StudyDocFormat format) {
    switch (format) {
        case StudyDocFormat::kHtml:
            return HtmlTable();
        case StudyDocFormat::kMarkdown:
            return MarkdownTable();
        case StudyDocFormat::kRoff:
            return RoffTable();
    }
    // Reached only for a value outside the enumerators.
    return {};
}

std::optional<std::string> WithStudyDocTable(std::string_view text, StudyDocFormat format) {
    const Markers markers = MarkersOf(format);
    const std::size_t begin = text.find(markers.begin);
    if (begin == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t inside = begin + std::string_view(markers.begin).size();
    // The search for the end marker starts after the begin marker, so an end marker placed earlier
    // in the text is ignored.
    const std::size_t end = text.find(markers.end, inside);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    // The prefix runs through the begin marker and the suffix starts at the end marker, so both
    // markers survive and regenerating a document only replaces the table.
    return std::string(text.substr(0, inside)) + StudyDocTable(format) +
           std::string(text.substr(end));
}
