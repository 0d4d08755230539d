#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Dates and times of the quote files.
//
// Stored dates are YYMMDD numbers with YY = year - 1900 (so 2000 is written 100: 15 January 2000
// is 1000115); a full four-digit year is accepted too. In memory a date is a 16-bit day number
// with 1 = 1 January 1961 and 0 = no date; every year divisible by 4 counts as a leap year, which
// keeps day numbers exact through 31 December 2099 (50769). Times are HHMMSS numbers, packed into
// 16 bits as 2-second units since midnight; what is shown and exported keeps them to the second,
// as seconds since midnight.

using DayNumber = std::uint16_t;
using PackedTime = std::uint16_t;

// Day number of a stored YYMMDD number. Values that are not finite, far out of range or that name
// a month outside 1 to 12 are not dates and give 0.
DayNumber DateFromFloat(float yymmdd);

// Whether a stored YYMMDD number that names a date names one a day number holds: from 1961-01-01
// through 2099-12-31. Earlier and later dates would wrap onto other days (1900-01-01 onto
// 2079-06-07); numbers that are no date at all count as held (they read as no date anyway).
bool DayNumberHolds(float yymmdd);
// The date a stored YYMMDD number names, as "YYYY-MM-DD", whether or not a day number holds it;
// empty for a number that is no date.
std::string StoredDateText(float yymmdd);

// Packed time of a stored HHMMSS number; -1.0 (the reader's "no such field") gives 0, as does a
// value that is not finite or far out of range.
PackedTime TimeFromFloat(float hhmmss);

// Seconds since midnight of a stored HHMMSS number, to the second: hours * 3600 + minutes * 60 +
// seconds (112021 is 40821). -1.0 (the reader's "no such field"), negative values and values that
// are not finite or far out of range give 0.
std::int32_t SecondsFromFloat(float hhmmss);

// Day number of a date; `year` is years since 1900 or a full year above 1900. Months outside 1 to
// 12 give 0. The result keeps the low 16 bits of the count.
DayNumber PackDate(int year, int month, int day);

// hours * 1800 + minutes * 30 + seconds / 2, kept in 16 bits.
PackedTime PackTime(int hours, int minutes, int seconds);

// Inverse of PackDate: `year` comes back as years since 1900 (100 for 2000). Day number 0 gives
// 0, 0, 0.
void SplitDate(DayNumber dayNumber, int& year, int& month, int& day);

// Hours, minutes and seconds of a packed time.
void SplitTime(PackedTime time, int& hours, int& minutes, int& seconds);

// The date as text in one of twelve layouts (1 to 12; any other type gives ""), `separator`
// between the parts of types 1 to 6. Returns a buffer of this thread's that the next call on the
// same thread overwrites.
const char* FormatDate(DayNumber dayNumber, int type, char separator);

// Dates and times as the program writes them for people and for CSV files.

// "YYYY-MM-DD" ("0000-00-00" for day number 0).
std::string IsoDate(DayNumber dayNumber);
// "YYYY-MM-DD" from 1961-01-01 to 2099-12-31 (the dates a day number holds) into `date`; false for
// any other text, a month or day that does not exist included.
bool ParseIsoDate(std::string_view text, DayNumber& date);

// Seconds since midnight of a packed time (always even).
inline int SecondsOfDay(PackedTime time) {
    return 2 * static_cast<int>(time);
}
// "HH:MM:SS", or "HH:MM" without `withSeconds`, of `secondsOfDay`.
std::string ClockTime(int secondsOfDay, bool withSeconds);
