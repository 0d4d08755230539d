/*
 * Builds the table of securities a quote directory lists, and resolves what a user types to one
 * row of it. SecurityRowsOf takes the MASTER entries, using EMASTER's long names where it has
 * them, and then appends the XMASTER records. Each row carries the location of its own entry, so
 * later reads use that entry rather than a symbol lookup. FindNamedRow tries an exact symbol, then
 * a case-insensitive symbol, then SYMBOL#N, then a data file name. RowName and SeveralRowsProblem
 * give the names and message that let a user pick among rows sharing a symbol. Row indices are
 * positions in the vector SecurityRowsOf returns, so the lookups need that same vector.
 */
#include "quotes/security_table.h"

#include <algorithm>
#include <charconv>

#include "quotes/ascii_case.h"
#include "quotes/emaster.h"
#include "quotes/quote_file.h"
#include "quotes/text_encoding.h"
#include "quotes/xmaster.h"

std::vector<SecurityRow> SecurityRowsOf(const std::string& directory, const MasterTable& master) {
    // Indexed in step with master.entries below; an empty long name keeps MASTER's own name for
    // that entry.
    const std::vector<std::string> longNames =
        ReadEmasterNames(FindFileNoCase(directory, "EMASTER"), master);
    XmasterTable xmaster;
    // XMASTER rows are appended after every MASTER row, so MASTER entry i stays row i.
    ReadXmasterFile(FindFileNoCase(directory, "XMASTER"), xmaster);
    std::vector<SecurityRow> rows;
    rows.reserve(master.entries.size() + xmaster.records.size());
    for (std::size_t row = 0; row < master.entries.size(); ++row) {
        const MasterRecord& entry = master.entries[row];
        SecurityRow& added = rows.emplace_back();
        added.symbol = TableSymbol(entry);
        added.name = longNames[row].empty() ? TableName(entry) : longNames[row];
        // A subdirectory's entry gets no location, so reading its row falls back to looking up its
        // symbol.
        if (!entry.IsSubdirectory()) {
            added.location = LocationOfEntry(directory, entry);
        }
    }
    for (const XmasterRecord& record : xmaster.records) {
        // Every XMASTER record gets a location, so RowFileName gives it an F<n>.MWD name.
        rows.push_back({record.symbol, record.name, LocationOfEntry(directory, record)});
    }
    return rows;
}

std::string RowFileName(const SecurityRow& row) {
    if (!row.location) {
        return {};
    }
    const SecurityLocation& location = *row.location;
    // Example: a MASTER entry with file number 12 gives "F12.DAT"; an XMASTER record with file
    // number 300 gives "F300.MWD".
    return location.extended ? "F" + std::to_string(location.xmaster.fileNumber) + ".MWD"
                             : "F" + std::to_string(location.master.FileNumber()) + ".DAT";
}

namespace {

// Returns the indices in table order; SYMBOL#N in FindNamedRow and the #N of RowName both count
// along this order.
std::vector<int> RowsWhere(std::span<const SecurityRow> rows, auto fits) {
    std::vector<int> found;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (fits(rows[row])) {
            found.push_back(static_cast<int>(row));
        }
    }
    return found;
}

// The rows a symbol names: those whose symbol is exactly it, else those whose symbol equals it in
// another letter case.
std::vector<int> RowsOfSymbol(std::span<const SecurityRow> rows, std::string_view symbol) {
    std::vector<int> found =
        RowsWhere(rows, [symbol](const SecurityRow& row) { return row.symbol == symbol; });
    // The case-insensitive pass runs only when no exact match exists, so "ab" finds only the ab
    // row even when AB and Ab are also present.
    if (found.empty()) {
        found = RowsWhere(rows, [symbol](const SecurityRow& row) {
            return EqualsIgnoringAsciiCase(row.symbol, symbol);
        });
    }
    return found;
}

// `F12`, `F12.DAT` or `F300.MWD` in any case: the rows whose entry has that data file.
std::vector<int> RowsOfFileName(std::span<const SecurityRow> rows, std::string_view name) {
    // -1 accepts either kind of file, 0 only MASTER's .DAT and 1 only XMASTER's .MWD. A bare "F12"
    // therefore matches both F12.DAT and F12.MWD.
    int extended = -1;  // either
    if (EndsWithIgnoringAsciiCase(name, ".dat") || EndsWithIgnoringAsciiCase(name, ".mwd")) {
        extended = EndsWithIgnoringAsciiCase(name, ".mwd") ? 1 : 0;
        name.remove_suffix(4);
    }
    int number = 0;
    // Requiring a digit right after the F rejects "F" and signed forms such as "F-3", which
    // from_chars would otherwise parse.
    if (name.size() < 2 || AsciiLower(name.front()) != 'f' || name[1] < '0' || name[1] > '9') {
        return {};
    }
    const char* end = name.data() + name.size();
    // The rest must be all digits and fit in an int: "F12A" stops before the end and fails, and an
    // overflowing number reports an error.
    if (const auto [at, error] = std::from_chars(name.data() + 1, end, number);
        error != std::errc() || at != end) {
        return {};
    }
    return RowsWhere(rows, [number, extended](const SecurityRow& row) {
        if (!row.location || (extended >= 0 && row.location->extended != (extended == 1))) {
            return false;
        }
        return (row.location->extended ? row.location->xmaster.fileNumber
                                       : row.location->master.FileNumber()) == number;
    });
}

}  // namespace

std::string RowName(std::span<const SecurityRow> rows, int row) {
    // `row` must be a valid index into `rows`.
    const std::string& symbol = rows[static_cast<std::size_t>(row)].symbol;
    const std::vector<int> same =
        RowsWhere(rows, [&symbol](const SecurityRow& other) { return other.symbol == symbol; });
    const std::string text = Windows1252ToUtf8(symbol);
    // Symbols are compared exactly here, so "ab" and "AB" each stand alone without a #N.
    if (same.size() < 2) {
        return text;
    }
    // Example: rows 3 and 7 share IBM, so for row 7 the index is 1 and the name is "IBM#2".
    const auto index = std::find(same.begin(), same.end(), row) - same.begin();
    return text + "#" + std::to_string(index + 1);
}

std::string SeveralRowsProblem(std::span<const SecurityRow> rows, std::string_view asked,
                               const std::vector<int>& found) {
    std::string problem =
        Windows1252ToUtf8(asked) + " names " + std::to_string(found.size()) + " securities: ";
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (i > 0) {
            // Gives "A and B" for two rows and "A, B and C" for three.
            problem += i + 1 == found.size() ? " and " : ", ";
        }
        const SecurityRow& row = rows[static_cast<std::size_t>(found[i])];
        std::string name = Windows1252ToUtf8(row.name);
        // Trims the padding spaces of a stored name; a name of spaces only becomes empty, because
        // npos + 1 wraps to 0.
        name.erase(name.find_last_not_of(' ') + 1);
        const std::string file = RowFileName(row);
        // The comma appears only when both the file and the name are present: "IBM#1 (F1.DAT, IBM
        // DAILY)", or "IBM#1 (F1.DAT)" without a name.
        problem += RowName(rows, found[i]) + " (" + file +
                   (file.empty() || name.empty() ? "" : ", ") + name + ")";
    }
    return problem;
}

int FindNamedRow(std::span<const SecurityRow> rows, std::string_view asked,
                 std::vector<int>& fitting) {
    // Cleared first, so `fitting` holds rows only when several symbol matches make the result -1.
    fitting.clear();
    if (std::vector<int> found = RowsOfSymbol(rows, asked); !found.empty()) {
        if (found.size() == 1) {
            return found.front();
        }
        fitting = std::move(found);
        return -1;
    }
    // SYMBOL#N: the N-th row of a symbol several rows share.
    if (const std::size_t hash = asked.rfind('#'); hash != std::string_view::npos) {
        const std::string_view digits = asked.substr(hash + 1);
        int index = 0;
        const auto [at, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), index);
        const std::vector<int> found = RowsOfSymbol(rows, asked.substr(0, hash));
        // "IBM#0", "IBM#" and "IBM#3" with two IBM rows all fall through to the file-name reading.
        if (!digits.empty() && error == std::errc() && at == digits.data() + digits.size() &&
            index >= 1 && index <= static_cast<int>(found.size())) {
            return found[static_cast<std::size_t>(index - 1)];
        }
    }
    // A data file holds one security: rows that share a file read the same records.
    const std::vector<int> found = RowsOfFileName(rows, asked);
    return found.empty() ? -1 : found.front();
}
