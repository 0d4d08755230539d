#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "quotes/format.h"
#include "quotes/status.h"

// Which field of a data record holds what. Fields are 4-byte MBF numbers; positions are 1-based
// within the record, 0 when the record lacks the field. The roles are those of quotes/format.h.
struct FieldLayout {
    struct Entry {
        std::int16_t position = 0;
        std::int16_t firstNumber = 0;  // the two integers of the field's .DOP line, else 0
        std::int16_t secondNumber = 0;
    };
    std::array<Entry, kFieldRoleCount> entries{};

    int Position(FieldRole role) const { return entries[role].position; }
};

// Fills `layout` from the .DOP file at `dopPath`, or, when there is none, from the record length:
// 8 date+close, 12 +volume, 16 date/high/low/close, 24 date/open/high/low/close/volume, 28 that
// plus open interest, and 20 decided from the oldest data record of the .DAT file beside it
// (volume when field 5 is 0 or more than twice field 2, else open). Returns kQuoteOk, or
// kQuoteNoFieldLayout for any other length or a 20-byte .DAT file that cannot be opened.
QuoteStatus ReadFieldLayout(const std::string& dopPath, FieldLayout& layout, int recordLength);

// The same for a security of `period` (MASTER byte 33): an intraday record ('I') without a .DOP
// file holds TIME second, after DATE, and otherwise the fields of the daily record one field
// shorter.
QuoteStatus ReadFieldLayout(const std::string& dopPath, FieldLayout& layout, int recordLength,
                            char period);

// The layout a field set gives (EMASTER byte 7, XMASTER byte 70): the fields present, stored in the
// order DATE, TIME, OPEN, HIGH, LOW, CLOSE, VOL, OI.
FieldLayout LayoutFromFieldSet(unsigned fieldSet);

// The layout from a .DOP file's text alone, for callers that hold it in memory.
void ParseFieldLayoutLine(const char* line, FieldLayout& layout, int& nextPosition);
