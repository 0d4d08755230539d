#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "quotes/format.h"

// XMASTER: the securities of a quote directory beyond MASTER's 255, numbered 256 and up, with
// their data in F<n>.MWD files laid out as F<n>.DAT files are.

struct XmasterRecord {
    std::string symbol;  // up to the first NUL, then up to the first byte outside 0x21..0x7F
    std::string name;    // up to the first NUL (Windows-1252)
    char period = kPeriodDaily;
    int minutes = 0;  // per bar, for intraday
    int fileNumber = 0;
    unsigned fieldSet = 0;

    // Fields and bytes of a data record: one 4-byte field per bit of the field set.
    int FieldCount() const;
    int RecordLength() const { return kFieldSize * FieldCount(); }
};

struct XmasterTable {
    std::vector<XmasterRecord> records;  // the usable ones, in record order
    // Why the file adds nothing, or why some records were left out; empty when all is well.
    std::string problem;

    // The first record whose symbol or name equals `key` without regard to ASCII letter case;
    // -1 when none does.
    int Find(std::string_view key) const;

    // Folded symbol or name -> the first record that has it.
    std::unordered_map<std::string, int> bySymbol;
    std::unordered_map<std::string, int> byName;
};

// Parses the bytes of an XMASTER file. A file too short for its header, with the wrong magic
// bytes, or whose count reaches beyond it adds nothing; a record without its mark, or with a file
// number below 256 or used before, is left out. Nothing here fails the directory.
void ParseXmaster(std::string_view bytes, XmasterTable& table);

// Reads and parses `path`; a file that is missing or cannot be read adds nothing, without a
// problem when it is missing.
void ReadXmasterFile(const std::string& path, XmasterTable& table);

// The parsed XMASTER of `directory` (empty, or ending in '/'), kept per thread for directories
// left alone for a while and checked against the file before every use, as the lookup reads it
// on every load. Null when the directory has no XMASTER.
const XmasterTable* CachedXmaster(const std::string& directory);
