/*
 * Builds the synthetic bars, securities and quote directories the tests read. BarsWithCloses puts
 * one bar per close on consecutive calendar days from 2 January 2001 and derives the other prices
 * from that close. SimpleBars, SimpleSecurity, IntradaySecurity and the namesake directory are all
 * built on it. The directory writers hand each security to a QuoteDirectoryWriter as a plain or an
 * extended entry, and only then write the directory.
 */
#include "tests/support/bars_fixture.h"

std::vector<QuoteBar> BarsWithCloses(const std::vector<float>& closes) {
    std::vector<QuoteBar> bars;
    int year = 2001, month = 1, day = 2;
    constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (std::size_t i = 0; i < closes.size(); ++i) {
        QuoteBar bar;
        bar.year = year;
        bar.month = month;
        bar.day = day;
        bar.close = closes[i];
        bar.open = closes[i];
        bar.high = closes[i] + 1.0f;
        bar.low = closes[i] - 1.0f;
        bar.volume = 1000.0f * static_cast<float>(i + 1);
        bar.openInterest = 50.0f;
        bars.push_back(bar);
        // A year divisible by four gets a 29-day February with no century rule, which is right for
        // 2001 to 2099; February 2004 has 29 days.
        const int length = kDaysInMonth[month - 1] + (month == 2 && year % 4 == 0 ? 1 : 0);
        if (++day > length) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    return bars;
}

std::vector<QuoteBar> SimpleBars(int count) {
    std::vector<float> closes;
    for (int i = 0; i < count; ++i) {
        closes.push_back(static_cast<float>(i + 1));
    }
    return BarsWithCloses(closes);
}

WrittenSecurity IntradaySecurity(int count) {
    WrittenSecurity security;
    security.symbol = "FUT";
    security.name = "INDEX FUTURE";
    security.period = kPeriodIntraday;
    security.fields = {kDateField, kTimeField,  kOpenField,  kHighField,
                       kLowField,  kCloseField, kVolumeField};
    // A day holds 108 five-minute slots (09:00 to 17:55, nine hours of twelve), so count / 108 + 1
    // days cover every record; 250 records take three days.
    const std::vector<QuoteBar> days = SimpleBars(count / 108 + 1);
    for (int i = 0; i < count; ++i) {
        QuoteBar bar = days[static_cast<std::size_t>(i / 108)];
        const int slot = i % 108;
        // The time is packed as hours * 10000 plus minutes * 100: slot 13 gives 10 * 10000 + 1 *
        // 500 = 100500, 10:05.
        bar.time = (9 + slot / 12) * 10000 + slot % 12 * 500;
        // The day's bar gives only the date; closes count on across days rather than repeating
        // that day's close.
        bar.close = bar.open = static_cast<float>(i + 1);
        bar.high = bar.close + 1;
        bar.low = bar.close - 1;
        bar.volume = 10;
        security.bars.push_back(bar);
    }
    return security;
}

WrittenSecurity SimpleSecurity(const std::string& symbol, const std::string& name, int rows,
                               int recordLength) {
    WrittenSecurity security;
    security.symbol = symbol;
    security.name = name;
    security.recordLength = recordLength;
    security.bars = SimpleBars(rows);
    return security;
}

void WriteManySecurities(const std::string& directory, int inMaster, int inXmaster, int rows) {
    QuoteDirectoryWriter writer;
    for (int i = 0; i < inMaster + inXmaster; ++i) {
        const WrittenSecurity security = SimpleSecurity(ManySymbol(i), ManyName(i), rows);
        // Indices below inMaster go in as plain entries, the rest as extended ones.
        if (i < inMaster) {
            writer.AddSecurity(security);
        } else {
            writer.AddExtendedSecurity(security);
        }
    }
    writer.Write(directory);
}

std::string ManySymbol(int i) {
    // Repeating and differing in case every so often, as real tables do.
    const int base = i % 997;
    // Symbols repeat every 997 and take a lower-case s when i % 5 == 0: i = 0 gives "s0", i = 997
    // gives "S0", and i = 1994 gives "S0" again.
    return (i % 5 == 0 ? "s" : "S") + std::to_string(base);
}

std::string ManyName(int i) {
    const char* const words[] = {"GOLD", "gold", "Silver", "CORN", "COPPER", "COCOA"};
    // Word and number cycle at different rates: i = 1 gives "gold 31".
    return std::string(words[(i * 7) % 6]) + " " + std::to_string((i * 31) % 211);
}

const std::vector<Namesake>& Namesakes() {
    static const std::vector<Namesake> namesakes = {
        {"IBM", "IBM DAILY", 101.0f, 9, false, "F1.DAT"},
        {"IBM", "IBM WEEKLY", 202.0f, 8, false, "F2.DAT"},
        {"ab", "AB LOWER", 11.0f, 7, false, "F3.DAT"},
        {"AB", "AB UPPER", 22.0f, 6, false, "F4.DAT"},
        {"Ab", "AB MIXED", 33.0f, 5, false, "F5.DAT"},
        {"IBM", "IBM MONTHLY", 303.0f, 4, true, "F256.MWD"},
    };
    return namesakes;
}

void WriteNamesakeDirectory(const std::string& directory) {
    QuoteDirectoryWriter writer;
    for (const Namesake& namesake : Namesakes()) {
        WrittenSecurity security = SimpleSecurity(namesake.symbol, namesake.name, namesake.bars);
        // The rising closes of SimpleSecurity are replaced by the namesake's one price on every
        // bar.
        security.bars = BarsWithCloses(
            std::vector<float>(static_cast<std::size_t>(namesake.bars), namesake.close));
        if (namesake.extended) {
            writer.AddExtendedSecurity(security);
        } else {
            writer.AddSecurity(security);
        }
    }
    writer.Write(directory);
}
