#pragma once

#include <optional>
#include <string>

#include "quotes/dates.h"
#include "quotes/file_stamp.h"
#include "quotes/security_table.h"

// What the symbol list shows of a security's data file: its last record's date and close, the
// close before it, and how many records the file holds. Only the last two records are read.
struct LastValues {
    bool read = false;    // the file was read; otherwise `problem` says why not
    std::string problem;  // the file and the reason in words, UTF-8 (also "holds no quotes")
    std::string dataFile;
    std::optional<FileStamp> stamp;  // of the data file as it was before the read
    int records = 0;                 // data records in the file
    DayNumber date = 0;              // of the last record (0: the file holds none)
    int seconds = -1;                // its time of day, for intraday records; -1 without
    std::optional<float> close;      // the last close (none without records or a close field)
    std::optional<float> previousClose;

    // Last close against the one before, in percent; none without both or when the one before
    // is 0.
    std::optional<double> ChangePercent() const;
};

// Reads the last values of the security `symbol` of the quote directory `directory`, found as
// the chart finds it (the MASTER lookup, then XMASTER). `knownDataFile`, the file an earlier read
// found, spares a lookup.
LastValues ReadLastValues(const std::string& directory, const std::string& symbol,
                          const std::string& knownDataFile = {});
// The same for a row of the directory's table: its own entry's file, never another of its symbol.
LastValues ReadLastValues(const std::string& directory, const SecurityRow& security,
                          const std::string& knownDataFile = {});

// Whether `values` still stands for its data file: the file is the one read, unchanged since.
bool StillCurrent(const LastValues& values);
