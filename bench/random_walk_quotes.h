#pragma once

#include <random>
#include <string>
#include <vector>

#include "tools/quote_writer.h"

// The large fixtures of the benchmarks that go over whole directories.

// `count` daily quotes on consecutive days from 2007-01-01 (5,000 end in 2020), a random walk of
// the close from a start drawn at random, with open, high, low and volume.
std::vector<QuoteBar> RandomWalkQuotes(std::mt19937& random, int count);

inline constexpr int kLargeDirectorySecurities = 3000;
inline constexpr int kLargeDirectoryRecords = 5000;

// A directory of 3,000 securities (255 in MASTER, the rest in XMASTER) of 5,000 random-walk
// records each (24-byte records: date, open, high, low, close, volume), about 360 MB, written
// once per process: into GRAFTON_SCAN_BENCH_DIR when that is set (and kept there, for the
// peers in ../shared/bench), else into a temporary folder. Its path.
const std::string& LargeRandomWalkDirectory();
