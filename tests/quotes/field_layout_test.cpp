/*
 * Checks how quotes/field_layout finds the 1-based field number of each role in a quote record,
 * with 0 for a role that is absent. The layout comes from the .DOP file when one exists, otherwise
 * from the record length; a 20-byte length is settled by reading the oldest bar of the matching
 * .DAT file. Intraday records and field sets are checked alongside.
 */
#include <gtest/gtest.h>

#include <string>

#include "quotes/field_layout.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

using Positions = std::array<int, kFieldRoleCount>;  // DATE TIME OPEN HIGH LOW CLOSE VOL OI

// Reads every role in FieldRole order so a whole layout compares in one assertion.
Positions PositionsOf(const FieldLayout& layout) {
    Positions positions{};
    for (int role = 0; role < kFieldRoleCount; ++role) {
        positions[static_cast<std::size_t>(role)] = layout.Position(static_cast<FieldRole>(role));
    }
    return positions;
}

// Nothing is written to dir, so no F1.DOP exists and the layout follows from the length at four
// bytes per field: 8 is date and close, 28 all seven daily fields.
TEST(FieldLayoutTest, FromTheRecordLength) {
    struct Case {
        int length;
        Positions positions;
    };
    const Case cases[] = {
        {8, {1, 0, 0, 0, 0, 2, 0, 0}},  {12, {1, 0, 0, 0, 0, 2, 3, 0}},
        {16, {1, 0, 0, 2, 3, 4, 0, 0}}, {24, {1, 0, 2, 3, 4, 5, 6, 0}},
        {28, {1, 0, 2, 3, 4, 5, 6, 7}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        FieldLayout layout;
        ASSERT_EQ(ReadFieldLayout(dir.File("F1.DOP"), layout, c.length), kQuoteOk);
        EXPECT_EQ(PositionsOf(layout), c.positions) << c.length;
    }
    FieldLayout layout;
    // Eight fields are more than a daily record holds, so 32 bytes is refused.
    EXPECT_EQ(ReadFieldLayout(dir.File("F1.DOP"), layout, 32), kQuoteNoFieldLayout);
}

// Intraday records (period 'I') hold TIME second; a field set lists the fields present.
TEST(FieldLayoutTest, IntradayRecordsAndFieldSets) {
    TempDir dir;
    const struct {
        int length;
        Positions positions;
    } intraday[] = {
        {28, {1, 2, 3, 4, 5, 6, 7, 0}},  // DATE TIME OPEN HIGH LOW CLOSE VOL
        {32, {1, 2, 3, 4, 5, 6, 7, 8}},  // and OI
        {20, {1, 2, 0, 3, 4, 5, 0, 0}},  // DATE TIME HIGH LOW CLOSE
    };
    for (const auto& c : intraday) {
        FieldLayout layout;
        // With kPeriodIntraday, TIME takes position 2 and the fields after it move up by one.
        ASSERT_EQ(ReadFieldLayout(dir.File("F1.DOP"), layout, c.length, kPeriodIntraday), kQuoteOk);
        EXPECT_EQ(PositionsOf(layout), c.positions) << c.length;
    }
    FieldLayout layout;
    EXPECT_EQ(ReadFieldLayout(dir.File("F1.DOP"), layout, 36, kPeriodIntraday),
              kQuoteNoFieldLayout);

    const struct {
        unsigned fieldSet;
        Positions positions;
    } sets[] = {
        {0x7F, {1, 0, 2, 3, 4, 5, 6, 7}},  // the seven daily fields
        {0xFF, {1, 2, 3, 4, 5, 6, 7, 8}},  // and TIME
        {0x3F, {1, 0, 2, 3, 4, 5, 6, 0}},  // six: no open interest
        {0x09, {1, 0, 0, 0, 0, 2, 0, 0}},  // date and close
        {0x00, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : sets) {
        // Positions are counted over the fields the set holds, in role order.
        EXPECT_EQ(PositionsOf(LayoutFromFieldSet(c.fieldSet)), c.positions) << c.fieldSet;
    }
}

TEST(FieldLayoutTest, TwentyByteRecordsAreDecidedFromTheOldestRecord) {
    struct Case {
        float field2;
        float field5;
        Positions positions;
    };
    // Field 5 is the close in the open layout and the volume in the other; it counts as a close
    // when nonzero and at most twice field 2.
    const Case cases[] = {
        {10.5f, 0.0f, {1, 0, 0, 2, 3, 4, 5, 0}},    // field 5 zero: volume
        {10.5f, 10.25f, {1, 0, 2, 3, 4, 5, 0, 0}},  // within twice field 2: open
        {10.5f, 21.0f, {1, 0, 2, 3, 4, 5, 0, 0}},   // exactly twice: still open
        {10.5f, 21.5f, {1, 0, 0, 2, 3, 4, 5, 0}},   // beyond: volume
    };
    TempDir dir;
    for (const Case& c : cases) {
        QuoteBar bar;
        bar.high = c.field2;  // field 2 of the date/high/low/close/volume order
        bar.volume = c.field5;
        // A one-bar F1.DAT in date/high/low/close/volume order, so field 2 is the high and field 5
        // the volume.
        WriteFileBytes(dir.File("F1.DAT"), EncodeDataFile({bar}, DefaultFieldOrder(20, false), 20));
        FieldLayout layout;
        ASSERT_EQ(ReadFieldLayout(dir.File("F1.DOP"), layout, 20), kQuoteOk);
        EXPECT_EQ(PositionsOf(layout), c.positions) << c.field2 << " " << c.field5;
    }
    FieldLayout layout;
    // F2 has neither a .DOP nor a .DAT file, so the 20-byte length cannot be settled.
    EXPECT_EQ(ReadFieldLayout(dir.File("F2.DOP"), layout, 20), kQuoteNoFieldLayout);
}

TEST(FieldLayoutTest, FromADopFile) {
    TempDir dir;
    WriteFileBytes(dir.File("F1.DOP"),
                   "\"DATE\",6,0\n"
                   "DATE without its quote is ignored\n"
                   "\"High\",,8,2\n"  // adjacent commas merge
                   "\"LOW\",8,2\n"
                   "\"Close\",8,2\r\n"
                   "\"UNKNOWN\",1,1\n"  // names no role and takes no position
                   "\"VOLUME\",10,0\n");
    FieldLayout layout;
    // The .DOP file decides even at the ambiguous length 20. Positions count only lines naming a
    // role, whatever the case of the name: DATE 1, HIGH 2, LOW 3, CLOSE 4, VOLUME 5.
    ASSERT_EQ(ReadFieldLayout(dir.File("F1.DOP"), layout, 20), kQuoteOk);
    EXPECT_EQ(PositionsOf(layout), (Positions{1, 0, 0, 2, 3, 4, 5, 0}));
    // firstNumber and secondNumber are the numbers after the name, in order.
    EXPECT_EQ(layout.entries[kDateField].firstNumber, 6);
    EXPECT_EQ(layout.entries[kHighField].firstNumber, 8);
    EXPECT_EQ(layout.entries[kHighField].secondNumber, 2);
    EXPECT_EQ(layout.entries[kVolumeField].firstNumber, 10);
}

TEST(FieldLayoutTest, OpenIntMatchesOpenFirst) {
    TempDir dir;
    WriteFileBytes(dir.File("F1.DOP"), "\"DATE\"\n\"OPENINT\"\n\"CLOSE\"\n");
    FieldLayout layout;
    // OPENINT counts as OPEN, taking position 2 and leaving open interest absent.
    ASSERT_EQ(ReadFieldLayout(dir.File("F1.DOP"), layout, 12), kQuoteOk);
    EXPECT_EQ(layout.Position(kOpenField), 2);
    EXPECT_EQ(layout.Position(kOpenInterestField), 0);
    EXPECT_EQ(layout.Position(kCloseField), 3);
}

TEST(FieldLayoutTest, VeryLongLinesAreReadInPieces) {
    TempDir dir;
    // A 10 MB line: pieces of 299 characters, none of which begins with a double quote.
    WriteFileBytes(dir.File("F1.DOP"), "\"DATE\"\n" + std::string(10 << 20, 'x') + "\n\"CLOSE\"\n");
    FieldLayout layout;
    // The long line is read in 299-character pieces; none starts with a double quote, so CLOSE
    // still takes position 2.
    ASSERT_EQ(ReadFieldLayout(dir.File("F1.DOP"), layout, 8), kQuoteOk);
    EXPECT_EQ(PositionsOf(layout), (Positions{1, 0, 0, 0, 0, 2, 0, 0}));
}

}  // namespace
