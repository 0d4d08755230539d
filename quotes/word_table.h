#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quotes/ascii_case.h"

// The words of a choice: a chart style, a price scale, a period, an export format, a study. Each
// choice has one table with a row per value, the value beside the words that stand for it (the
// command line's word, the menu's text, a file's extension...), and everything that reads, refuses
// or lists a choice's words goes through it: the command line's reading, its refusal and its usage
// text, the menus, the settings. A new value is a new row; a table's first row is the default.
//
// The functions take the rows and, where a table names its word otherwise than `word` (the
// studies' `keyword`), which member or function gives it.

// The row of one value of a choice, for the choices that need no more than this: what the
// command line, the menus and the lists call it.
template <typename Value>
struct ChoiceWords {
    Value value;
    const char* word;      // the command line's, in lower case: "candle"
    const char* title;     // as the chart and the lists name it: "Candlesticks"
    const char* menuText;  // the menu's, with its mnemonic: "&Candlesticks"
    // What the usage text says of it after the word, in parentheses ("the default"); empty for
    // nothing.
    const char* note = "";
};

// "a, b, c or d": `words` joined by ", ", with `last` before the last one.
std::string JoinWords(std::span<const std::string> words, std::string_view last = " or ");

// The row whose word equals `text` in any letter case; null when none does.
template <typename Row, typename Word = decltype(&Row::word)>
const Row* FindWord(std::span<const Row> rows, std::string_view text, Word word = &Row::word) {
    for (const Row& row : rows) {
        if (EqualsIgnoringAsciiCase(std::string_view(std::invoke(word, row)), text)) {
            return &row;
        }
    }
    return nullptr;
}

// The row of `value`; null when the table has none.
template <typename Row, typename Value>
const Row* FindValue(std::span<const Row> rows, Value value) {
    for (const Row& row : rows) {
        if (row.value == value) {
            return &row;
        }
    }
    return nullptr;
}

// The rows' words as a list, as the command line refuses a word: "hlc, ohlc, candle or line".
template <typename Row, typename Word = decltype(&Row::word)>
std::string WordsOf(std::span<const Row> rows, Word word = &Row::word,
                    std::string_view last = " or ") {
    std::vector<std::string> words;
    for (const Row& row : rows) {
        words.emplace_back(std::invoke(word, row));
    }
    return JoinWords(words, last);
}

// The rows' words as the usage text lists them, each followed by its note in parentheses where it
// has one: "linear (the default), log or percent".
template <typename Row>
std::string UsageWordsOf(std::span<const Row> rows) {
    std::vector<std::string> words;
    for (const Row& row : rows) {
        std::string word = row.word;
        if (*row.note != '\0') {
            word += std::string(" (") + row.note + ")";
        }
        words.push_back(std::move(word));
    }
    return JoinWords(words);
}
