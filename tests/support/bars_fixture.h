#pragma once

#include <string>
#include <vector>

#include "tools/quote_writer.h"

// Bars on consecutive days from 2 January 2001 (not skipping weekends), with closes 1, 2, 3, ...
// unless `closes` is given; high = close + 1, low = close - 1, open = close, volume 1000 * (i + 1).
std::vector<QuoteBar> SimpleBars(int count);
std::vector<QuoteBar> BarsWithCloses(const std::vector<float>& closes);

// A security security with SimpleBars(rows).
WrittenSecurity SimpleSecurity(const std::string& symbol, const std::string& name, int rows,
                               int recordLength = 28);

// `count` intraday records of 28 bytes (DATE TIME OPEN HIGH LOW CLOSE VOL) for "FUT", "INDEX
// FUTURE": five minutes apart from 09:00 to 17:55, weekdays and weekends alike, from 2 January
// 2001; closes count up from 1.
WrittenSecurity IntradaySecurity(int count);

// A quote directory of `inMaster` securities in MASTER and `inXmaster` more in XMASTER, each of
// SimpleBars(rows), with the symbols and names below (duplicates and case variants among them).
void WriteManySecurities(const std::string& directory, int inMaster, int inXmaster, int rows);
std::string ManySymbol(int i);
std::string ManyName(int i);

// Namesakes, as vendor directories hold them: IBM in two data files (a daily and a weekly) and in
// XMASTER, and one symbol in three letter cases. Every bar of a security closes at its own price,
// so that reading another of the same symbol shows.
struct Namesake {
    const char* symbol;
    const char* name;
    float close;
    int bars;
    bool extended;  // in XMASTER
    const char* file;
};
const std::vector<Namesake>& Namesakes();
void WriteNamesakeDirectory(const std::string& directory);
