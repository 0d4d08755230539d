#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scan/scan_engine.h"

// The result of a scan as a table: symbol, name, date, close and the query's columns.

// A value as the table writes it: empty for no value; a value that is a single-precision number
// (a price or a volume as the files hold them) in the shortest form that reads back the same
// ("101.23"); any other in ten significant digits ("56.41223871").
std::string ScanValueText(double value);

// The symbol and name of a security as UTF-8, the name without its trailing blanks.
std::string ScanSymbolText(const ScanSecurity& security);
std::string ScanNameText(const ScanSecurity& security);

// The date of a match's bar: "YYYY-MM-DD", with the time of an intraday bar after a blank
// ("2001-01-02 09:35", seconds only where they are not zero).
std::string ScanDateText(const ScanMatch& match);
// The match's date and time as one number that orders them.
double ScanDateKey(const ScanMatch& match);

// The table as CSV (RFC 4180, quotes/csv_writer.h): the header "symbol,name,date,close,<labels>",
// then a line per match in the order given, the date as ScanDateText writes it.
std::string ScanCsv(const ScanDirectory& directory, const ScanQuery& query,
                    const std::vector<ScanMatch>& matches);

// Sorts `matches` by the column labelled `key` ("symbol", "name", "date", "close" or a column's
// label, without regard to case), rising, or falling with ":desc" after it (":asc" is allowed).
// Rows without a value come last either way; rows that tie keep their order. False with a message
// in `error` for a label the table does not have.
bool SortScanMatches(std::vector<ScanMatch>& matches, const ScanDirectory& directory,
                     const ScanQuery& query, std::string_view key, std::string& error);
