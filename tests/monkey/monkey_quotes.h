#pragma once

#include <random>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

// The quote directories the monkey opens: the sample, and broken copies of a small directory
// (data files missing, cut files, an empty MASTER, a MASTER of noise, no MASTER at all). The
// monkey may also damage and repair the data of a directory while it is open.
class MonkeyQuotes {
public:
    explicit MonkeyQuotes(std::mt19937_64& random);

    // The MASTER files (or folders, or paths that do not exist) to open.
    const std::vector<std::string>& Paths() const { return m_paths; }
    const std::string& RandomPath();

    // Changes one data file of the damageable directory at random: cut, grown, emptied, taken
    // away or put back as it was. Returns what it did.
    std::string DamageOrRepair();
    // The MASTER of the directory DamageOrRepair changes.
    std::string DamageableMaster() const { return m_root.File("changing/MASTER"); }

private:
    std::mt19937_64& m_random;
    TempDir m_root;
    std::vector<std::string> m_paths;
};
