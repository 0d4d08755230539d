#include "tools/sample_quotes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// SplitMix64: small, fast and the same on every platform, unlike the standard distributions.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Normal() {
        const double u1 = Uniform() + 1e-12;
        const double u2 = Uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    }

private:
    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t m_state;
};

// Days since 1970-01-01 of a civil date and back (Howard Hinnant's algorithms).
long DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(long z, int& y, int& m, int& d) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool IsWeekday(long days) {
    const long weekday = ((days % 7) + 7 + 4) % 7;  // 1970-01-01 was a Thursday (4)
    return weekday != 0 && weekday != 6;
}

// `count` weekdays ending on `lastDay`, newest first.
std::vector<long> Weekdays(long lastDay, int count) {
    std::vector<long> days;
    for (long day = lastDay; static_cast<int>(days.size()) < count; --day) {
        if (IsWeekday(day)) {
            days.push_back(day);
        }
    }
    return days;
}

float Cents(double value) {
    return static_cast<float>(std::round(value * 100.0) / 100.0);
}

struct Listing {
    const char* symbol;
    const char* name;
    int recordLength;
    int days;
    double startPrice;
    double volatility;
    double baseVolume;
};

// Symbols and names of the usual kind; every one is made up.
constexpr Listing kListings[] = {
    {"ACME", "ACME INDUSTRIES", 28, 3000, 42.0, 0.018, 2.5e6},
    {"BRNW", "BRINDLEWOOD CORP", 28, 800, 17.5, 0.022, 8.0e5},
    {"CTLX", "CATALYX HOLDINGS", 24, 1200, 88.0, 0.015, 1.2e6},
    {"DLMR", "DELMAR ENERGY", 20, 500, 35.0, 0.020, 6.0e5},
    {"EVRG", "EVERGLOW UTILITY", 16, 2500, 24.0, 0.010, 3.0e5},
    {"FNXB", "FENIX BANCORP", 12, 700, 51.0, 0.017, 9.0e5},
    {"GRNT", "GRANITE MINING", 8, 400, 9.5, 0.030, 1.5e6},
    {"HLCN", "HALCYON HEALTH", 28, 30, 63.0, 0.016, 4.0e5},
    {"IRNW", "IRONWOOD RAIL", 28, 1800, 112.0, 0.014, 7.0e5},
    {"JSPR", "JASPER SOFTWARE", 20, 900, 140.0, 0.025, 3.5e6},
    {"KRB A", "KESTREL RIDGE A", 28, 3000, 310.0, 0.012, 1.0e5},
    {"LMNA", "LUMINA OPTICS", 24, 650, 27.0, 0.028, 2.2e6},
    {"MRDN", "MERIDIAN FOODS", 28, 799, 45.0, 0.011, 1.1e6},
    {"NTRX", "NOVATRIX BIOTECH", 28, 801, 6.4, 0.040, 5.5e6},
    {"ORCA", "ORCA SHIPPING", 16, 1000, 19.0, 0.021, 8.5e5},
    {"PLRS", "POLARIS AERO", 28, 2200, 96.0, 0.016, 1.3e6},
    {"QNTM", "QUANTUM DEVICES", 28, 1500, 73.0, 0.027, 4.1e6},
    {"RDG.B", "REDGATE BREW B", 24, 300, 38.0, 0.013, 2.5e5},
    {"SLVR", "SILVERLAKE TRUST", 12, 2600, 12.0, 0.009, 6.0e5},
    {"TRNT", "TRIDENT MARINE", 28, 60, 54.0, 0.019, 3.0e5},
    {"UMBR", "UMBRA TELECOM", 20, 1100, 22.0, 0.018, 2.8e6},
    {"VLCN", "VULCAN STEEL", 28, 2800, 31.0, 0.023, 1.9e6},
    {"WSTR", "WESTERLY RETAIL", 28, 450, 47.0, 0.015, 9.5e5},
    {"XNTH", "XANTHUS PHARMA", 8, 1300, 81.0, 0.026, 1.0e6},
    {"YRRW", "YARROW FARMS", 28, 120, 15.0, 0.014, 2.0e5},
    {"ZPHR", "ZEPHYR AIRLINES", 24, 2000, 29.0, 0.029, 3.3e6},
    {"ALDN", "ALDEN CHEMICAL", 28, 3000, 58.0, 0.013, 7.5e5},
    {"BCKN", "BEACON MEDIA", 16, 250, 11.0, 0.024, 1.4e6},
    {"CRST", "CREST INSURANCE", 28, 1600, 67.0, 0.012, 8.0e5},
    {"DRFT", "DRIFTWOOD HOMES", 20, 850, 26.0, 0.021, 1.2e6},
    {"ECHO", "ECHO SEMICOND", 28, 2400, 134.0, 0.031, 6.2e6},
    {"FLNT", "FLINT AUTO PARTS", 28, 1000, 41.0, 0.017, 5.0e5},
    {"GLDF", "GOLDFINCH GAMES", 28, 200, 23.0, 0.035, 2.7e6},
    {"HRBR", "HARBOR LOGISTICS", 24, 1400, 49.0, 0.014, 6.6e5},
    {"CLF7", "CRUDE OIL JAN27", 28, 180, 71.0, 0.022, 2.4e5},
    {"SPX", "STOCK INDEX 500", 28, 3000, 1280.0, 0.011, 0.0},
    {"TYH7", "10YR NOTE MAR27", 32, 220, 111.0, 0.004, 1.6e5},
    {"WCRN", "WILLOW CORN CO", 24, 640, 18.0, 0.016, 4.4e5},
    {"NBLA", "NEBULA ROBOTICS", 28, 1100, 205.0, 0.027, 2.1e6},
};

std::vector<QuoteBar> History(const Listing& listing, std::uint64_t seed, long lastDay,
                              bool futures) {
    Random random(seed);
    const std::vector<long> days = Weekdays(lastDay, listing.days);
    std::vector<QuoteBar> bars;
    double close = listing.startPrice;
    double openInterest = listing.baseVolume * 3.0;
    for (auto it = days.rbegin(); it != days.rend(); ++it) {
        QuoteBar bar;
        CivilFromDays(*it, bar.year, bar.month, bar.day);
        const double sigma = listing.volatility;
        const double open = close * std::exp(sigma * 0.3 * random.Normal());
        close = open * std::exp(0.0002 + sigma * random.Normal());
        const double high =
            std::max(open, close) * (1.0 + std::fabs(sigma * 0.5 * random.Normal()));
        const double low = std::min(open, close) * (1.0 - std::fabs(sigma * 0.5 * random.Normal()));
        bar.open = Cents(open);
        bar.close = Cents(close);
        bar.high = std::max({Cents(high), bar.open, bar.close});
        bar.low = std::min({Cents(low), bar.open, bar.close});
        const double volume = listing.baseVolume * std::exp(0.35 * random.Normal());
        bar.volume = static_cast<float>(std::round(volume / 100.0) * 100.0);
        openInterest = std::max(0.0, openInterest * (1.0 + 0.02 * random.Normal()));
        bar.openInterest = futures ? static_cast<float>(std::round(openInterest)) : 0.0f;
        if (futures) {
            bar.time = 160000;
        }
        bars.push_back(bar);
    }
    return bars;
}

// Intraday bars: `days` weekdays ending on `lastDay`, from 09:30 every `minutes` minutes to 16:00.
std::vector<QuoteBar> IntradayHistory(std::uint64_t seed, long lastDay, int days, int minutes,
                                      double startPrice, double volatility) {
    Random random(seed);
    const std::vector<long> dates = Weekdays(lastDay, days);
    std::vector<QuoteBar> bars;
    double close = startPrice;
    for (auto it = dates.rbegin(); it != dates.rend(); ++it) {
        for (int minute = 9 * 60 + 30; minute <= 16 * 60; minute += minutes) {
            QuoteBar bar;
            CivilFromDays(*it, bar.year, bar.month, bar.day);
            bar.time = (minute / 60) * 10000 + (minute % 60) * 100;
            const double open = close;
            close = open * std::exp(volatility * random.Normal());
            bar.open = Cents(open);
            bar.close = Cents(close);
            bar.high = std::max(bar.open, bar.close) + Cents(std::fabs(random.Normal()) * 0.1);
            bar.low = std::min(bar.open, bar.close) - Cents(std::fabs(random.Normal()) * 0.1);
            bar.volume = static_cast<float>(std::round(200.0 * std::exp(0.5 * random.Normal())));
            bars.push_back(bar);
        }
    }
    return bars;
}

// Long names for EMASTER, Windows-1252 as the files hold them.
constexpr struct {
    const char* symbol;
    const char* longName;
} kLongNames[] = {
    {"ACME", "ACME INDUSTRIES INTERNATIONAL HOLDINGS"},
    {"BRNW", "BRINDLEWOOD CORPORATION"},
    {"CTLX", "CATALYX HOLDINGS PLC"},
    {"LMNA", "LUMINA OPTICS S.A. \xE0 PARIS"},
    {"WCRN", "WILLOW CORN CO-OP \x96 CR\xC8ME DE MA\xCFS"},
};

// The securities of XMASTER: made-up futures and funds.
constexpr Listing kExtendedListings[] = {
    {"AURM7", "AURUM FUTURE JUN27", 28, 420, 2310.0, 0.012, 3.1e5},
    {"ARGN7", "ARGENTUM FUT JUL27", 28, 390, 29.5, 0.018, 1.2e5},
    {"CPRZ6", "COPPER FUTURE DEC26", 28, 610, 4.12, 0.016, 8.0e4},
    {"PLTF7", "PLATINUM FUT JAN27", 28, 300, 1015.0, 0.015, 2.0e4},
    {"PLDH7", "PALLADIUM FUT MAR27", 28, 280, 980.0, 0.022, 9.0e3},
    {"WHTZ6", "WHEAT FUTURE DEC26", 28, 530, 5.61, 0.019, 6.2e4},
    {"CRNH7", "CORN FUTURE MAR27", 28, 470, 4.43, 0.017, 1.3e5},
    {"SOYF7", "SOYBEAN FUT JAN27", 28, 520, 10.9, 0.014, 9.8e4},
    {"OATK7", "OATS FUTURE MAY27", 28, 260, 3.71, 0.02, 1.1e3},
    {"RICEU7", "ROUGH RICE FUT SEP27", 28, 200, 15.2, 0.013, 7.0e2},
    {"COCH7", "COCOA FUTURE MAR27", 28, 640, 7840.0, 0.028, 2.1e4},
    {"COFK7", "COFFEE FUT MAY27", 28, 700, 3.42, 0.024, 2.6e4},
    {"SUGN7", "SUGAR NO 11 JUL27", 28, 560, 0.1931, 0.021, 8.9e4},
    {"CTNZ6", "COTTON FUTURE DEC26", 28, 430, 0.6812, 0.017, 3.9e4},
    {"OJF7", "ORANGE JUICE JAN27", 28, 240, 3.05, 0.025, 2.4e3},
    {"LBRH7", "LUMBER FUTURE MAR27", 28, 330, 596.0, 0.023, 1.8e3},
    {"CATTG7", "LIVE CATTLE FEB27", 28, 500, 1.8845, 0.009, 4.4e4},
    {"HOGSG7", "LEAN HOGS FEB27", 28, 480, 0.8420, 0.016, 3.6e4},
    {"NGASF7", "NATURAL GAS JAN27", 28, 660, 3.286, 0.032, 2.2e5},
    {"HOILF7", "HEATING OIL JAN27", 28, 410, 2.401, 0.019, 6.5e4},
    {"RBOBF7", "GASOLINE RBOB JAN27", 28, 400, 2.118, 0.02, 7.1e4},
    {"BRNTG7", "BRENT CRUDE FEB27", 28, 720, 74.6, 0.018, 2.9e5},
    {"EURZ6", "EURO FX DEC26", 28, 800, 1.0864, 0.005, 1.9e5},
    {"JPYZ6", "JAPANESE YEN DEC26", 28, 760, 0.006853, 0.006, 1.4e5},
    {"GBPZ6", "BRITISH POUND DEC26", 28, 780, 1.2711, 0.005, 9.2e4},
    {"VIXX6", "VOLATILITY INDEX NOV26", 28, 150, 17.4, 0.045, 5.5e4},
    {"BONDZ6", "30YR BOND DEC26", 28, 690, 117.3, 0.006, 3.3e5},
    {"DOWH7", "INDUSTRIALS IDX MAR27", 28, 540, 44100.0, 0.011, 1.5e5},
    {"MSCI", "WORLD EQUITY FUND", 24, 1900, 61.0, 0.01, 4.0e5},
};

}  // namespace

std::vector<SampleSecurity> SampleSecurities() {
    const long latest = DaysFromCivil(2026, 12, 11);
    const long older = DaysFromCivil(2010, 6, 30);
    std::vector<SampleSecurity> securities;
    int index = 0;
    for (const Listing& listing : kListings) {
        const bool futures = listing.symbol[0] == 'C' && listing.symbol[1] == 'L';
        const bool note = listing.recordLength == 32;
        SampleSecurity sample;
        WrittenSecurity& security = sample.security;
        security.symbol = listing.symbol;
        security.name = listing.name;
        security.recordLength = listing.recordLength;
        // Every fourth listing ended its history earlier, so the sample spans 1999 to 2026.
        const long lastDay = index % 4 == 0 ? older : latest - (index % 3) * 7;
        security.bars = History(listing, 0x5EED0000u + static_cast<std::uint64_t>(index), lastDay,
                                futures || note);
        // Twenty-byte records come in both shapes.
        security.twentyWithOpen = listing.recordLength == 20 && index % 2 == 1;
        if (note) {
            // Intraday-style records: a .DOP file names eight fields, time included.
            security.writeDop = true;
            security.fields = {kDateField, kTimeField,  kOpenField,   kHighField,
                               kLowField,  kCloseField, kVolumeField, kOpenInterestField};
        } else if (std::string(listing.symbol) == "WCRN") {
            security.writeDop = true;  // the default order, but spelled out in a .DOP file
        }
        sample.tableSymbol = security.symbol.substr(0, security.symbol.find(' '));
        securities.push_back(sample);
        ++index;
    }
    // Gold is only held by the subdirectory GOLD; the "<DIR>" entry's symbol leads there.
    SampleSecurity gold;
    gold.security.symbol = "XAU";
    gold.security.name = "GOLD SPOT";
    gold.security.recordLength = 28;
    gold.security.bars =
        History({"XAU", "GOLD SPOT", 28, 1500, 1210.0, 0.012, 0.0}, 0x601D, latest, false);
    gold.tableSymbol = "XAU";
    gold.subdirectory = "GOLD";
    securities.insert(securities.begin() + 20, gold);
    for (SampleSecurity& sample : securities) {
        for (const auto& named : kLongNames) {
            if (sample.security.symbol == named.symbol) {
                sample.security.longName = named.longName;
            }
        }
    }

    // Five-minute bars of an index future over the last ten weekdays, TIME after DATE (period 'I').
    SampleSecurity intraday;
    intraday.security.symbol = intraday.tableSymbol = "ESZ6";
    intraday.security.name = "INDEX FUT 5 MIN";
    intraday.security.recordLength = 28;
    intraday.security.period = kPeriodIntraday;
    intraday.security.fields = {kDateField, kTimeField,  kOpenField,  kHighField,
                                kLowField,  kCloseField, kVolumeField};
    intraday.security.bars = IntradayHistory(0x1D7A, latest, 10, 5, 6120.0, 0.0012);
    securities.push_back(intraday);

    int extendedIndex = 0;
    for (const Listing& listing : kExtendedListings) {
        SampleSecurity sample;
        sample.extended = true;
        WrittenSecurity& security = sample.security;
        security.symbol = sample.tableSymbol = listing.symbol;
        security.name = listing.name;
        security.bars = History(listing, 0xE47E0000u + static_cast<std::uint64_t>(extendedIndex),
                                latest - (extendedIndex % 5) * 7, true);
        // Six fields for the fund (no open interest), seven for the futures.
        security.fields = DefaultFieldOrder(listing.recordLength);
        security.recordLength = listing.recordLength;
        securities.push_back(sample);
        ++extendedIndex;
    }
    // Fifteen-minute bars in XMASTER: TIME in the field set.
    SampleSecurity quarterHours;
    quarterHours.extended = true;
    quarterHours.security.symbol = quarterHours.tableSymbol = "DAXZ6";
    quarterHours.security.name = "EUROPEAN INDEX FUT 15 MIN";
    quarterHours.security.period = kPeriodIntraday;
    quarterHours.security.fields = {kDateField, kTimeField,  kOpenField,   kHighField,
                                    kLowField,  kCloseField, kVolumeField, kOpenInterestField};
    quarterHours.security.recordLength = 32;
    quarterHours.security.bars = IntradayHistory(0xDA8, latest, 20, 15, 19725.0, 0.0015);
    securities.push_back(quarterHours);
    return securities;
}

void WriteSampleQuoteDirectory(const std::string& directory) {
    QuoteDirectoryWriter writer;
    for (const SampleSecurity& sample : SampleSecurities()) {
        if (sample.extended) {
            writer.AddExtendedSecurity(sample.security);
        } else if (sample.subdirectory.empty()) {
            writer.AddSecurity(sample.security);
        } else {
            writer.AddSubdirectory(sample.subdirectory, sample.tableSymbol)
                .AddSecurity(sample.security);
        }
    }
    writer.Write(directory);
}
