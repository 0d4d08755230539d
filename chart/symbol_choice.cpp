/*
 * Finds the symbol a command line means among the rows of bars: an exact match first, else a
 * single case-insensitive one.
 */
#include "chart/symbol_choice.h"

#include "chart/bars.h"
#include "quotes/ascii_case.h"

std::string CommandLineSymbol(const CBars& bars, const std::string& asked) {
    const char* only = nullptr;
    int matches = 0;
    for (int row = 0; row < bars.GetSymbolCount(); ++row) {
        const char* symbol = bars.GetSymbol(row);
        if (asked == symbol) {
            // An exact match wins at once, even after case-insensitive matches were counted.
            return asked;
        }
        // Rows of one symbol (a security listed twice) count once.
        if (EqualsIgnoringAsciiCase(asked, symbol) &&
            (only == nullptr || std::string(only) != symbol)) {
            only = symbol;
            ++matches;
        }
    }
    return matches == 1 ? std::string(only) : asked;
}
