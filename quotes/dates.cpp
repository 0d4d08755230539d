/*
 * Converts between stored dates and times, kept as floats in the form YYMMDD and HHMMSS, and
 * packed 16-bit values: a day number with 1 January 1961 as day 1, and a time of day in two-second
 * units. Years are held as years since 1900, so 124 is 2024, and a year above 1900 is first
 * reduced by 1900. Every year divisible by four counts as a leap year. Day number 0 means no date,
 * and SplitDate, FormatDate and IsoDate turn it into zeros.
 */
#include "quotes/dates.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace {

// Days before each month in a common year.
constexpr std::array<int, 12> kDaysBeforeMonth = {0,   31,  59,  90,  120, 151,
                                                  181, 212, 243, 273, 304, 334};

constexpr int kDayNumberEpochYear = 61;  // day 1 is 1 January 1961
// Days in four years, one of them leap; (years * 1461) / 4 counts the days before a year, e.g.
// 23010 for 63 years.
constexpr int kDaysPerFourYears = 1461;

// Splits a stored number of the form AABBCC into its three two-digit groups, each step truncating
// toward zero as the file format's own tools do. Truncating the whole number first gives the same
// groups and keeps the arithmetic in integers. Returns false when the number is not finite or too
// large to be a date or time at all.
bool SplitSixDigits(float value, long& high, long& middle, long& low) {
    // The negated comparison also rejects NaN, which fails every comparison.
    if (!(std::fabs(value) <= 1.0e9f)) {
        return false;
    }
    // Example: 1240315 gives 124, 3 and 15.
    const long whole = static_cast<long>(value);
    high = whole / 10000;
    middle = (whole - 10000 * high) / 100;
    low = whole - 10000 * high - 100 * middle;
    return true;
}

bool IsLeapYear(long yearsSince1900) {
    return yearsSince1900 % 4 == 0;
}

}  // namespace

// A non-finite or huge value gives 0, as does, through PackDate, a month outside 1 to 12.
DayNumber DateFromFloat(float yymmdd) {
    long year, month, day;
    if (!SplitSixDigits(yymmdd, year, month, day)) {
        return 0;
    }
    return PackDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
}

namespace {

// The year (since 1900), month and day of a stored date; false for a number that is no date.
bool StoredDate(float yymmdd, long& year, long& month, long& day) {
    if (!SplitSixDigits(yymmdd, year, month, day) || month < 1 || month > 12) {
        return false;
    }
    // A year part above 1900 is taken as a full year and reduced, as PackDate does.
    if (year > 1900) {
        year -= 1900;
    }
    return true;
}

}  // namespace

bool DayNumberHolds(float yymmdd) {
    constexpr long kLastYear = 199;  // 2099
    long year, month, day;
    // A value that is no date at all counts as held; a date counts only for years 61 to 199 since
    // 1900. The day is not checked.
    return !StoredDate(yymmdd, year, month, day) ||
           (year >= kDayNumberEpochYear && year <= kLastYear);
}

std::string StoredDateText(float yymmdd) {
    long year = 0, month = 0, day = 0;
    if (!StoredDate(yymmdd, year, month, day)) {
        return {};
    }
    char text[64];
    // The day is printed as stored: 1240315 gives "2024-03-15".
    std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld", year + 1900, month, day);
    return text;
}

PackedTime TimeFromFloat(float hhmmss) {
    long hours, minutes, seconds;
    if (!SplitSixDigits(hhmmss, hours, minutes, seconds)) {
        return 0;
    }
    return PackTime(static_cast<int>(hours), static_cast<int>(minutes), static_cast<int>(seconds));
}

std::int32_t SecondsFromFloat(float hhmmss) {
    long hours, minutes, seconds;
    if (!SplitSixDigits(hhmmss, hours, minutes, seconds)) {
        return 0;
    }
    // Example: 93045 gives 3600 * 9 + 60 * 30 + 45 = 34245 seconds; a zero or negative total gives
    // 0.
    const long total = 3600 * hours + 60 * minutes + seconds;
    return total > 0 ? static_cast<std::int32_t>(total) : 0;
}

DayNumber PackDate(int year, int month, int day) {
    if (month < 1 || month > 12) {
        return 0;
    }
    long long years = year;
    if (years > 1900) {
        years -= 1900;
    }
    // Example: PackDate(124, 3, 15) gives 59 + (63 * 1461) / 4 + 15 = 59 + 23010 + 15, plus one
    // leap day for a month after February, so 23085; PackDate(61, 1, 1) gives 1.
    long long n = kDaysBeforeMonth[static_cast<std::size_t>(month - 1)] +
                  ((years - kDayNumberEpochYear) * kDaysPerFourYears) / 4 + day;
    if (month > 2 && years % 4 == 0) {
        n += 1;
    }
    // Years outside the supported range wrap in the 16-bit mask; DayNumberHolds tells which stored
    // dates fit.
    return static_cast<DayNumber>(static_cast<unsigned long long>(n) & 0xFFFFu);
}

PackedTime PackTime(int hours, int minutes, int seconds) {
    // Two-second units: 9:30:45 packs to 16200 + 900 + 22 = 17122, the odd second dropped;
    // 23:59:59 packs to 43199, well inside 16 bits.
    const long long packed = 1800LL * hours + 30LL * minutes + seconds / 2;
    return static_cast<PackedTime>(static_cast<unsigned long long>(packed) & 0xFFFFu);
}

void SplitDate(DayNumber dayNumber, int& year, int& month, int& day) {
    if (dayNumber == 0) {
        year = month = day = 0;
        return;
    }
    const long n = dayNumber;
    // q is the number of whole years since 1961 and r the day of the year counted from 1: for
    // 23085, q = 92339 / 1461 = 63 and r = 23085 - 23010 = 75.
    const long q = (4 * n - 1) / kDaysPerFourYears;
    const long r = n - (kDaysPerFourYears * q) / 4;
    const long y = q + kDayNumberEpochYear;
    month = 1;
    day = static_cast<int>(r);
    // r is at least 1, so January's zero always matches; the first month from December whose
    // days-before (leap-adjusted) is below r wins: 75 lands in March (60 days before it in a leap
    // year), day 15.
    for (int m = 12; m >= 1; --m) {
        long before = kDaysBeforeMonth[static_cast<std::size_t>(m - 1)];
        if (m > 2 && IsLeapYear(y)) {
            before += 1;
        }
        if (before < r) {
            month = m;
            day = static_cast<int>(r - before);
            break;
        }
    }
    // The year is returned as years since 1900, 124 for 2024.
    year = static_cast<int>(y);
}

void SplitTime(PackedTime time, int& hours, int& minutes, int& seconds) {
    // 17122 splits into 9 hours, 922 / 30 = 30 minutes and 22 * 2 = 44 seconds; time % 30 is the
    // remainder within the minute because 1800 is a multiple of 30.
    hours = time / 1800;
    minutes = (time % 1800) / 30;
    seconds = (time % 30) * 2;
}

const char* FormatDate(DayNumber dayNumber, int type, char separator) {
    // The text lives in a per-thread buffer and stays valid until the next call on the same
    // thread.
    thread_local char buffer[32];
    int yy = 0, cc = 0, mm = 0, dd = 0;
    if (dayNumber != 0) {
        int year;
        SplitDate(dayNumber, year, mm, dd);
        yy = year % 100;
        // Century digits from years since 1900: 124 gives cc 20 and yy 24.
        cc = year / 100 + 19;
    }
    const char sep = separator;
    // Types 1 to 6 put `separator` between the parts, and 7 to 12 give the same orders without it;
    // FormatDate(23085, 4, '/') gives "03/15/2024". Any other type gives an empty text.
    switch (type) {
        case 1:
            std::snprintf(buffer, sizeof buffer, "%.2i%c%.2i%c%.2i", yy, sep, mm, sep, dd);
            break;
        case 2:
            std::snprintf(buffer, sizeof buffer, "%.2i%.2i%c%.2i%c%.2i", cc, yy, sep, mm, sep, dd);
            break;
        case 3:
            std::snprintf(buffer, sizeof buffer, "%.2i%c%.2i%c%.2i", mm, sep, dd, sep, yy);
            break;
        case 4:
            std::snprintf(buffer, sizeof buffer, "%.2i%c%.2i%c%.2i%.2i", mm, sep, dd, sep, cc, yy);
            break;
        case 5:
            std::snprintf(buffer, sizeof buffer, "%.2i%c%.2i%c%.2i", dd, sep, mm, sep, yy);
            break;
        case 6:
            std::snprintf(buffer, sizeof buffer, "%.2i%c%.2i%c%.2i%.2i", dd, sep, mm, sep, cc, yy);
            break;
        case 7:
            std::snprintf(buffer, sizeof buffer, "%.2i%.2i%.2i", yy, mm, dd);
            break;
        case 8:
            std::snprintf(buffer, sizeof buffer, "%.2i%.2i%.2i%.2i", cc, yy, mm, dd);
            break;
        case 9:
            std::snprintf(buffer, sizeof buffer, "%.2i%.2i%.2i", mm, dd, yy);
            break;
        case 10:
            std::snprintf(buffer, sizeof buffer, "%.2i%.2i%.2i%.2i", mm, dd, cc, yy);
            break;
        case 11:
            std::snprintf(buffer, sizeof buffer, "%.2i%.2i%.2i", dd, mm, yy);
            break;
        case 12:
            std::snprintf(buffer, sizeof buffer, "%.2i%.2i%.2i%.2i", dd, mm, cc, yy);
            break;
        default:
            buffer[0] = '\0';
            break;
    }
    return buffer;
}

std::string IsoDate(DayNumber dayNumber) {
    int year, month, day;
    SplitDate(dayNumber, year, month, day);
    char text[32];
    // Day number 0 prints as "0000-00-00".
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year == 0 ? 0 : year + 1900, month, day);
    return text;
}

bool ParseIsoDate(std::string_view text, DayNumber& date) {
    auto digits = [&text](std::size_t from, std::size_t count, int& value) {
        value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return false;
            }
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    int year, month, day;
    // The size test comes first, so the digit reads never index past the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !digits(0, 4, year) ||
        !digits(5, 2, month) || !digits(8, 2, day)) {
        return false;
    }
    // Only 1961 to 2099, the years DayNumberHolds accepts, are taken.
    if (year < 1961 || year > 2099 || month < 1 || month > 12 || day < 1) {
        return false;
    }
    // A day past the end of its month runs into the next month: the round trip tells.
    const DayNumber packed = PackDate(year, month, day);
    int y, m, d;
    SplitDate(packed, y, m, d);
    // "2023-02-29" packs to the day number of 1 March 2023, which splits to month 3, so it is
    // refused; `date` is written only on success.
    if (y + 1900 != year || m != month || d != day) {
        return false;
    }
    date = packed;
    return true;
}

// Hours are not wrapped at 24: 90000 seconds gives "25:00", and 34245 gives "09:30:45" with
// seconds.
std::string ClockTime(int secondsOfDay, bool withSeconds) {
    const int hours = secondsOfDay / 3600;
    const int minutes = secondsOfDay / 60 % 60;
    char text[32];
    if (withSeconds) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, secondsOfDay % 60);
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d", hours, minutes);
    }
    return text;
}
