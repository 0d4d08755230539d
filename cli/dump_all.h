#pragma once

#include <QString>

#include "cli/history_request.h"

// --dump DIR --all: every security of a directory as CSV, one file each in DIR named like the
// batch render's files (row and symbol, "007_IBM.csv"), each holding exactly what --dump prints
// for that security. Two threads, the progress line and the failures as --render --all has them.
// Returns 0 when every file was written, 1 when some failed (each reported on standard error).
int RunDumpAll(const QString& masterPath, const QString& folder, const HistoryRequest& request);
