#pragma once

// Reading back the CSV the program writes, as RFC 4180 readers read it: with the tests' own
// reader, and with Python's csv module where python3 is on the PATH (the reader of pandas and of
// many users' scripts), so that a header that splits into more fields than its rows is caught.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/shell_run.h"

using CsvRecord = std::vector<std::string>;

// Every record of a CSV text. A field in double quotes may hold commas, line breaks and doubled
// double quotes (`"a ""b"", c"` is `a "b", c`); a record ends at a line feed outside quotes (a
// carriage return before it is left out). Empty fields are kept: "a,,b," is four. A text that ends
// with a line feed has no empty record after it.
inline std::vector<CsvRecord> CsvRecords(const std::string& text) {
    std::vector<CsvRecord> records;
    CsvRecord record(1);
    bool quoted = false;
    bool open = false;  // some character of the record has been read
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        open = true;
        if (quoted) {
            if (c != '"') {
                record.back() += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                record.back() += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record.emplace_back();
        } else if (c == '\n') {
            if (!record.back().empty() && record.back().back() == '\r') {
                record.back().pop_back();
            }
            records.push_back(std::move(record));
            record.assign(1, std::string());
            open = false;
        } else {
            record.back() += c;
        }
    }
    if (open) {
        records.push_back(std::move(record));
    }
    return records;
}

// The fields of one line of CSV.
inline CsvRecord CsvCells(const std::string& line) {
    std::vector<CsvRecord> records = CsvRecords(line);
    return records.empty() ? CsvRecord(1) : std::move(records.front());
}

// The header of the bars' CSV (--dump, Export Data): the fixed columns, then `studyColumns`.
inline CsvRecord SeriesCsvHeader(const std::vector<std::string>& studyColumns) {
    CsvRecord header = {"date",  "time",   "open",    "high", "low",
                        "close", "volume", "openint", "ma1",  "ma2"};
    header.insert(header.end(), studyColumns.begin(), studyColumns.end());
    return header;
}

// What is wrong with a table's shape: nothing ("") when it has a header and every record has as
// many fields as the header; else the first record that has not ("record 3 has 14 fields, the
// header 17").
inline std::string CsvTableProblem(const std::vector<CsvRecord>& records) {
    if (records.empty()) {
        return "no header";
    }
    for (std::size_t i = 1; i < records.size(); ++i) {
        if (records[i].size() != records[0].size()) {
            return "record " + std::to_string(i + 1) + " has " + std::to_string(records[i].size()) +
                   " fields, the header " + std::to_string(records[0].size());
        }
    }
    return {};
}

// The records of the CSV file `path` as Python's csv module reads them; nothing when python3 is
// not on the PATH (the caller skips), no record when it could not read the file. The fields come
// back joined by the unit separator and the records by the record separator, which no field of
// ours holds.
inline std::optional<std::vector<CsvRecord>> PythonCsvRecords(const std::string& path) {
    if (RunShell("command -v python3 >/dev/null 2>&1").status != 0) {
        return std::nullopt;
    }
    const ShellRun run = RunShell(
        "python3 -c 'import csv, sys\n"
        "with open(sys.argv[1], newline=\"\", encoding=\"utf-8\") as f:\n"
        "    sys.stdout.write(\"\\x1e\".join(\"\\x1f\".join(r) for r in csv.reader(f)))' '" +
        path + "'");
    std::vector<CsvRecord> records;
    if (run.status != 0 || run.out.empty()) {
        return records;
    }
    CsvRecord record(1);
    for (const char c : run.out) {
        if (c == '\x1e') {
            records.push_back(std::move(record));
            record.assign(1, std::string());
        } else if (c == '\x1f') {
            record.emplace_back();
        } else {
            record.back() += c;
        }
    }
    records.push_back(std::move(record));
    return records;
}

// Reads the CSV file `path` back as a table with the tests' reader and, where python3 is on the
// PATH, with Python's csv module, and expects both to read the same records: a header of exactly
// the fields `header`, and every record as wide as it. The records, as the tests' reader read them.
inline std::vector<CsvRecord> ExpectCsvTable(const std::string& path, const CsvRecord& header) {
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::vector<CsvRecord> records = CsvRecords(text);
    EXPECT_EQ(CsvTableProblem(records), "") << path;
    EXPECT_EQ(records.empty() ? CsvRecord() : records.front(), header) << path;
    if (const std::optional<std::vector<CsvRecord>> python = PythonCsvRecords(path)) {
        EXPECT_EQ(*python, records) << path << " as Python's csv module reads it";
    }
    return records;
}
