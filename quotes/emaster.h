#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quotes/master_table.h"

// EMASTER: long names for the entries of MASTER, record i for entry i.
//
// An EMASTER can disagree with its MASTER (another order, other securities, copied in from
// another directory) or be cut short: its count must equal MASTER's and it must hold that many
// records, else it gives nothing; each record gives its long name only to an entry whose file
// number and symbol it repeats.

// The long names for `master`'s entries (Windows-1252, up to 52 characters): one per entry kept
// in the table, empty where EMASTER gives none.
std::vector<std::string> ParseEmasterNames(std::string_view bytes, const MasterTable& master);

// The same from the file `path`; no names when it is missing or cannot be read.
std::vector<std::string> ReadEmasterNames(const std::string& path, const MasterTable& master);
