/*
 * Builds the random-walk prices the benchmarks share: a dated quote series drawn from the caller's
 * generator, a directory of such securities written once per process, and an undated 65,534-bar
 * history kept in memory. Each bar opens at the previous close, and the close moves by a normal
 * step of deviation 0.6 but never below 1. High and low sit up to 1.5 beyond the open and close,
 * and the low never goes below 0.5. Both lazy results live in function statics, so later calls
 * return the same path or vector.
 */
#include "bench/random_walk_quotes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "tests/support/temp_dir.h"

std::vector<QuoteBar> RandomWalkQuotes(std::mt19937& random, int count) {
    std::normal_distribution<float> step(0.0f, 0.6f);
    std::uniform_real_distribution<float> spread(0.0f, 1.5f);
    std::vector<QuoteBar> bars(static_cast<std::size_t>(count));
    float close = 20.0f + 100.0f * spread(random);
    int year = 2007, month = 1, day = 1;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (QuoteBar& bar : bars) {
        bar.year = year;
        bar.month = month;
        bar.day = day;
        bar.open = close;
        close = std::max(1.0f, close + step(random));
        bar.close = close;
        bar.high = std::max(bar.open, close) + spread(random);
        bar.low = std::max(0.5f, std::min(bar.open, close) - spread(random));
        bar.volume = std::round(1000.0f + 10000.0f * spread(random));
        // Past the month's length the day rolls over, and February gains a day in years divisible
        // by four: 2008-02-28 is followed by 2008-02-29, then 2008-03-01.
        if (++day > kDays[month - 1] + (month == 2 && year % 4 == 0 ? 1 : 0)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    return bars;
}

const std::string& LargeRandomWalkDirectory() {
    // Declared outside the lambda so the TempDir it makes lives on after the path is taken.
    static std::unique_ptr<TempDir> temporary;
    static const std::string path = [] {
        const char* asked = std::getenv("GRAFTON_SCAN_BENCH_DIR");
        std::string dir;
        if (asked != nullptr && *asked != '\0') {
            dir = asked;
            std::filesystem::create_directories(dir);
        } else {
            temporary = std::make_unique<TempDir>();
            dir = temporary->path();
        }
        // An existing XMASTER marks a directory written earlier, so a kept GRAFTON_SCAN_BENCH_DIR
        // is reused without being rewritten.
        if (std::filesystem::exists(dir + "/XMASTER")) {
            return dir;  // written before
        }
        QuoteDirectoryWriter writer;
        // The fixed seed and one generator for all securities give the same quotes on every run,
        // each security continuing the sequence.
        std::mt19937 random(21);
        for (int i = 0; i < kLargeDirectorySecurities; ++i) {
            WrittenSecurity security;
            security.symbol = "S" + std::to_string(i + 1);
            security.name = "SECURITY " + std::to_string(i + 1);
            security.fields = {kDateField, kOpenField,  kHighField,
                               kLowField,  kCloseField, kVolumeField};
            security.recordLength = 24;
            security.writeDop = true;
            security.bars = RandomWalkQuotes(random, kLargeDirectoryRecords);
            if (i < 255) {
                writer.AddSecurity(security);
            } else {
                writer.AddExtendedSecurity(security);
            }
        }
        writer.Write(dir);
        return dir;
    }();
    return path;
}

const std::vector<PriceBar>& RandomWalkHistory() {
    static const std::vector<PriceBar> bars = [] {
        // Seed 19, with no dates set on these bars.
        std::vector<PriceBar> made(65534);
        std::mt19937 random(19);
        std::normal_distribution<float> step(0.0f, 0.6f);
        std::uniform_real_distribution<float> spread(0.0f, 1.5f);
        float close = 100.0f;
        for (PriceBar& bar : made) {
            bar.open = close;
            close = std::max(1.0f, close + step(random));
            bar.close = close;
            bar.high = std::max(bar.open, close) + spread(random);
            bar.low = std::max(0.5f, std::min(bar.open, close) - spread(random));
            bar.volume = 1000.0f + 10000.0f * spread(random);
        }
        return made;
    }();
    return bars;
}
