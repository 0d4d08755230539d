#pragma once

#include <span>
#include <string>
#include <string_view>

// The CSV of every table Grafton writes (--dump, --dump DIR --all, File > Export Data, the scan on
// the command line and in Tools > Scan), as RFC 4180 has it, so that spreadsheets, pandas and
// Python's csv module read the fields the program wrote: fields are separated by commas, and a
// field holding a comma, a double quote, a carriage return or a line feed is written in double
// quotes with each double quote doubled; any other is written as it is. A line ends with a line
// feed, as the files always have (RFC 4180's readers take it as they take CR LF).

// Whether `field` has to be quoted.
inline bool CsvFieldNeedsQuotes(std::string_view field) {
    for (const char c : field) {
        // The characters of numbers, dates and times (digits, '.', '-', ':') pass with one
        // comparison: they come after the comma.
        if (static_cast<unsigned char>(c) <= ',') {
            if (c == ',' || c == '"' || c == '\n' || c == '\r') {
                return true;
            }
        }
    }
    return false;
}

// Appends `field` in double quotes, each double quote doubled.
void AppendQuotedCsvField(std::string& out, std::string_view field);

// Appends `field` to `out` as one field: `bb_upper(20,2)` becomes `"bb_upper(20,2)"`, `a "b"`
// becomes `"a ""b"""`, `101.25` stays as it is.
inline void AppendCsvField(std::string& out, std::string_view field) {
    if (CsvFieldNeedsQuotes(field)) {
        AppendQuotedCsvField(out, field);
    } else {
        out.append(field);
    }
}

// A line written field by field: a comma before every field but the first, a line feed at End.
class CsvLineWriter {
public:
    explicit CsvLineWriter(std::string& out) : m_out(out) {}

    void Field(std::string_view field) {
        if (m_started) {
            m_out += ',';
        }
        m_started = true;
        AppendCsvField(m_out, field);
    }
    void End() {
        m_out += '\n';
        m_started = false;
    }

private:
    std::string& m_out;
    bool m_started = false;
};

// Appends a whole line of `fields`.
void AppendCsvLine(std::string& out, std::span<const std::string_view> fields);
