/*
 * Checks the day numbers of quotes/dates, counted from 1961-01-01 as day 1, against stored float
 * dates (year minus 1900, then month and day as digits), ISO text and twelve printed layouts, with
 * day 0 meaning no date. Packed times, second-exact times and the status texts are checked too.
 * Each test calls the functions directly on literal values, so none depends on another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "quotes/dates.h"
#include "quotes/status.h"

namespace {

// 991231 is the last day of 1999 and stored year 100 is 2000, so 2000-01-15 lands 15 days later,
// at 14259. 2099-12-31 is 139 years of 365 days plus 34 leap days, 50769.
TEST(DatesTest, DayNumbersOfStoredDates) {
    EXPECT_EQ(DateFromFloat(610101), 1);
    EXPECT_EQ(DateFromFloat(991231), 14244);
    EXPECT_EQ(DateFromFloat(1000115), 14259);
    EXPECT_EQ(PackDate(2000, 1, 15), 14259);
    EXPECT_EQ(DateFromFloat(980630), 13695);
    EXPECT_EQ(PackDate(2099, 12, 31), 50769);
}

TEST(DatesTest, EveryDayFrom1961To2099SurvivesPackThenSplit) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int expected = 0;
    for (int year = 1961; year <= 2099; ++year) {
        for (int month = 1; month <= 12; ++month) {
            // year % 4 alone is right over the whole range, since 2000 is a leap year and 1900 and
            // 2100 lie outside it.
            const int length = kDays[month - 1] + (month == 2 && year % 4 == 0 ? 1 : 0);
            for (int day = 1; day <= length; ++day) {
                const DayNumber packed = PackDate(year, month, day);
                // Each day must be one more than the day before, so a gap or repeat anywhere fails
                // here with its date printed.
                ASSERT_EQ(packed, ++expected) << year << "-" << month << "-" << day;
                int y, m, d;
                SplitDate(packed, y, m, d);
                ASSERT_EQ(y + 1900, year);
                ASSERT_EQ(m, month);
                ASSERT_EQ(d, day);
            }
        }
    }
}

// 2050-09-18 falls past 32767, the largest signed 16-bit value, and must still split back to year
// 150, that is 2050.
TEST(DatesTest, DayNumbersAbove32767AreUnsigned) {
    const DayNumber packed = PackDate(2050, 9, 18);
    EXPECT_GT(packed, 32767);
    int y, m, d;
    SplitDate(packed, y, m, d);
    EXPECT_EQ(y, 150);
    EXPECT_EQ(m, 9);
    EXPECT_EQ(d, 18);
}

TEST(DatesTest, ValuesThatAreNoDatesGiveDayZero) {
    EXPECT_EQ(DateFromFloat(-1.0f), 0);    // the reader's "no DATE field"
    EXPECT_EQ(DateFromFloat(1001315), 0);  // month 13
    EXPECT_EQ(DateFromFloat(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(DateFromFloat(std::numeric_limits<float>::infinity()), 0);
    EXPECT_EQ(DateFromFloat(3.0e38f), 0);
    EXPECT_EQ(PackDate(100, 0, 1), 0);
}

TEST(DatesTest, FourDigitYearsAreAccepted) {
    // Floats above 2^24 hold only even integers; 19980630 is even, so it arrives exactly and gives
    // the same day as 980630.
    EXPECT_EQ(DateFromFloat(19980630.0f), 13695);
}

// YYYY-MM-DD as the command line's --end, the scan and the drawings files write it: exactly ten
// characters, a real day from 1961-01-01 to 2099-12-31.
TEST(DatesTest, IsoDatesAreReadExactly) {
    const struct {
        const char* text;
        DayNumber date;  // 0: refused
    } cases[] = {
        {"1961-01-01", 1},
        {"2000-01-15", 14259},
        {"2099-12-31", 50769},
        {"2000-02-29", PackDate(2000, 2, 29)},
        {"2024-02-29", PackDate(2024, 2, 29)},
        {"2023-02-29", 0},  // not a leap year
        {"2001-04-31", 0},  // April has 30 days
        {"2001-13-01", 0},
        {"2001-00-10", 0},
        {"2001-01-00", 0},
        {"1960-12-31", 0},
        {"2100-01-01", 0},
        {"2001-1-01", 0},
        {"2001-01-1", 0},
        {"2001/01/01", 0},
        {"20010101", 0},
        {" 2001-01-01", 0},
        {"2001-01-01 ", 0},
        {"2001-01-0x", 0},
        {"+201-01-01", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        // 12345 shows that a refused text leaves the output untouched.
        DayNumber date = 12345;
        EXPECT_EQ(ParseIsoDate(c.text, date), c.date != 0) << c.text;
        EXPECT_EQ(date, c.date != 0 ? c.date : 12345) << c.text;
        if (c.date != 0) {
            EXPECT_EQ(IsoDate(date), c.text);
        }
    }
}

TEST(DatesTest, PackedTimes) {
    // The packed time is the seconds of the day halved and rounded down: 9:30:15 is 34215 seconds,
    // giving 17107.
    EXPECT_EQ(TimeFromFloat(235959), 43199);
    EXPECT_EQ(TimeFromFloat(93015), 17107);
    EXPECT_EQ(TimeFromFloat(-1.0f), 0);
    EXPECT_EQ(TimeFromFloat(std::numeric_limits<float>::quiet_NaN()), 0);
    int h, m, s;
    SplitTime(TimeFromFloat(160000), h, m, s);
    EXPECT_EQ(h * 10000 + m * 100 + s, 160000);
}

// What is shown and exported keeps the stored time to the second, odd seconds included.
TEST(DatesTest, TimesToTheSecond) {
    const struct {
        float stored;
        std::int32_t seconds;
        const char* text;
    } cases[] = {
        {112021.0f, 40821, "11:20:21"},
        {235959.0f, 86399, "23:59:59"},
        {93015.0f, 34215, "09:30:15"},
        {1.0f, 1, "00:00:01"},
        {0.0f, 0, "00:00:00"},
        {-1.0f, 0, "00:00:00"},
        {std::numeric_limits<float>::quiet_NaN(), 0, "00:00:00"},
    };
    // Unlike TimeFromFloat, SecondsFromFloat keeps odd seconds: 11:20:21 is 11 × 3600 + 20 × 60 +
    // 21 = 40821. Negative and NaN values read as midnight.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(SecondsFromFloat(c.stored), c.seconds);
        EXPECT_EQ(ClockTime(c.seconds, true), c.text);
    }
}

struct FormatCase {
    DayNumber day;
    int type;
    char separator;
    const char* expected;
};

// Layouts pair up, the odd with a two-digit year and the even with four: 1 and 2 year first, 3 and
// 4 month first, 5 and 6 day first, each with the separator; 7 to 12 repeat those orders without
// it. Layouts 0 and 13 give an empty text, and day 0 prints as zeros.
TEST(DatesTest, FormatDateInAllTwelveLayouts) {
    const FormatCase cases[] = {
        {14259, 1, '/', "00/01/15"},   {14259, 2, '/', "2000/01/15"}, {14259, 3, '-', "01-15-00"},
        {14259, 4, '/', "01/15/2000"}, {14259, 5, '.', "15.01.00"},   {14259, 6, '.', "15.01.2000"},
        {14259, 7, ' ', "000115"},     {14259, 8, '/', "20000115"},   {14259, 9, ' ', "011500"},
        {14259, 10, '/', "01152000"},  {14259, 11, '/', "150100"},    {14259, 12, '/', "15012000"},
        {14259, 13, '/', ""},          {14259, 0, '/', ""},           {0, 4, '/', "00/00/0000"},
        {13695, 7, ' ', "980630"},     {13695, 2, '-', "1998-06-30"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_STREQ(FormatDate(c.day, c.type, c.separator), c.expected)
            << "type " << c.type << " day " << c.day;
    }
}

TEST(StatusTest, TextsInCodeOrderAndUnknownForTheRest) {
    const char* expected[] = {"Sucessfull",
                              "Invalid Parm",
                              "File Open",
                              "Malloc",
                              "File Read",
                              "File Write",
                              "File Seek",
                              "File Exists",
                              "File Not Found",
                              "Record Not Found",
                              "No Graphics Found",
                              "No Fonts Found",
                              "Charts Uninitialized",
                              "Max Lines Exceeded",
                              "Max Grids Exceeded"};
    // Codes are zero or negative, so the text for code k sits at index -k of the table.
    for (int code = 0; code <= 14; ++code) {
        EXPECT_STREQ(QuoteStatusText(-code), expected[code]);
    }
    // Anything outside 0 down to -14, positives included, gives "Unknown".
    for (int code : {-15, -100, 1, 32767, -32768}) {
        EXPECT_STREQ(QuoteStatusText(code), "Unknown") << code;
    }
}

}  // namespace
