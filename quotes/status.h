#pragma once

#include <cstdint>

// Result of every file operation of the quote-file library: 0 for success, negative for failure.
using QuoteStatus = std::int16_t;

inline constexpr QuoteStatus kQuoteOk = 0;
inline constexpr QuoteStatus kQuoteInvalidParm = -1;
inline constexpr QuoteStatus kQuoteFileOpen = -2;
inline constexpr QuoteStatus kQuoteMalloc = -3;
inline constexpr QuoteStatus kQuoteFileRead = -4;
inline constexpr QuoteStatus kQuoteFileWrite = -5;
inline constexpr QuoteStatus kQuoteFileSeek = -6;
inline constexpr QuoteStatus kQuoteFileExists = -7;
inline constexpr QuoteStatus kQuoteFileNotFound = -8;
inline constexpr QuoteStatus kQuoteRecordNotFound = -9;
// A data file whose field layout cannot be worked out (no .DOP file and a record length without a
// known layout, or a record shape the reader cannot hold). It has no text of its own: "Unknown".
inline constexpr QuoteStatus kQuoteNoFieldLayout = -100;

// The message of a status: the library's table in code order 0, -1, ..., -14, and "Unknown" for
// every other code. The texts are the library's own, spelling included.
const char* QuoteStatusText(int status);
