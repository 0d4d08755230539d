#pragma once

#include <string>

#include "quotes/atomic_replace.h"

// Gives every MASTER entry whose symbol field (bytes 36-51) is empty its 16 name bytes as symbol,
// so that the lookup finds it by the symbol the table shows (the first word of its name). Every
// other byte of the file is kept. The new content is carried by `<path>.bak` and replaces MASTER
// with one rename, so MASTER is never missing or partial; no .bak remains afterwards. Entries whose
// name gives no symbol either are left alone, and a file that needs no change is not written.
// Returns true on success.
bool RepairMasterFile(const std::string& path, ReplaceSteps& steps);
bool RepairMasterFile(const std::string& path);
