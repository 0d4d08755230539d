#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quotes/master_lookup.h"
#include "quotes/master_table.h"

// The securities of a quote directory as its table lists them, each with the entry it stands for.
//
// Vendor directories often hold one symbol twice (a daily and a weekly file of IBM) or symbols that
// differ in letter case only (ab, AB, Ab). The lookup by symbol (FindSecurity) takes the first
// match, so a row is read through its own entry instead: the row of the weekly IBM reads the
// weekly file.

// One row of the table.
struct SecurityRow {
    std::string symbol;  // as the table shows it (Windows-1252): the stored one or the name's
    std::string name;    // EMASTER's long name where it has one, else MASTER's or XMASTER's
    // The row's own MASTER entry or XMASTER record. None for a subdirectory's entry, which is
    // found by the lookup of its symbol as it always was.
    std::optional<SecurityLocation> location;
};

// The rows of the table of `directory` (empty, or ending in '/'): the entries `master` holds, with
// EMASTER's long names where EMASTER agrees, then the usable records of XMASTER.
std::vector<SecurityRow> SecurityRowsOf(const std::string& directory, const MasterTable& master);

// The data file of a row as a user names it: "F12.DAT", or "F300.MWD" for an XMASTER record; empty
// for a row without a location.
std::string RowFileName(const SecurityRow& row);

// The one row a user means by `asked` (a command line's --symbol or --dump): the row whose symbol
// is exactly `asked`, else the row whose symbol equals it in another letter case, else `SYMBOL#N`
// for the N-th row (from 1, in table order) of a symbol several rows share, else a data file name
// (`F12`, `F12.DAT`, `f300.mwd`). -1 when no row is meant, or when several are: `fitting` then
// holds them, so that the user can be asked which (SeveralRowsProblem).
int FindNamedRow(std::span<const SecurityRow> rows, std::string_view asked,
                 std::vector<int>& fitting);

// How a user names row `row` alone, in UTF-8: its symbol, or SYMBOL#N where rows share it.
std::string RowName(std::span<const SecurityRow> rows, int row);

// "ibm names 2 securities: IBM#1 (F1.DAT, IBM DAILY) and IBM#2 (F2.DAT, IBM WEEKLY)".
std::string SeveralRowsProblem(std::span<const SecurityRow> rows, std::string_view asked,
                               const std::vector<int>& fitting);
