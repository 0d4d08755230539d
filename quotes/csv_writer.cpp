/*
 * Holds the out-of-line CSV helpers: quoting a field by doubling its double quotes, and writing a
 * whole line through CsvLineWriter.
 */
#include "quotes/csv_writer.h"

void AppendQuotedCsvField(std::string& out, std::string_view field) {
    out += '"';
    for (const char c : field) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

void AppendCsvLine(std::string& out, std::span<const std::string_view> fields) {
    CsvLineWriter line(out);
    for (const std::string_view field : fields) {
        line.Field(field);
    }
    line.End();
}
