#pragma once

#include <string>

#include "quotes/atomic_replace.h"

#include "quotes/master_table.h"

// Gives every MASTER entry whose symbol field (bytes 36-51) is empty its 16 name bytes as symbol,
// so that the lookup finds it by the symbol the table shows (the first word of its name). Every
// other byte of the file is kept. The new content is carried by a temporary file of its own and
// replaces MASTER with one rename, so MASTER is never missing or partial and no other file of the
// directory (a MASTER.bak the user made) is touched. Entries whose name gives no symbol either are
// left alone, and a file that needs no change is not written.
//
// MASTER is written only while it is still the file `asRead` describes (the version the table was
// read from): a downloader that rewrote it since, or rewrites it while the repair runs, keeps
// what it wrote. Returns true on success.
bool RepairMasterFile(const std::string& path, const MasterFileVersion& asRead,
                      ReplaceSteps& steps);
// Reads the table of `path`, then repairs it as above.
bool RepairMasterFile(const std::string& path, ReplaceSteps& steps);
bool RepairMasterFile(const std::string& path);
