#pragma once

#include <string>
#include <string_view>
#include <vector>

// The symbol list's filter: a row is kept when its symbol or its name contains the pattern,
// letter case ignored, with '*' standing for any run of characters and '?' for any one character.
//
// Symbols and names are matched as stored, in Windows-1252, and case is folded the way that code
// page pairs its letters: A-Z, the accented capitals 0xC0-0xDE (but 0xD7, the multiplication sign),
// and Š, Œ, Ž, Ÿ with their small letters.
class SymbolPattern {
public:
    // One element of a pattern: a byte of Windows-1252, or a wildcard.
    static constexpr int kAnyRun = -1;   // '*'
    static constexpr int kAnyOne = -2;   // '?'
    static constexpr int kNoMatch = -3;  // a character the code page lacks: matches nothing

    SymbolPattern() = default;
    // From a pattern already turned into elements.
    explicit SymbolPattern(std::vector<int> elements);
    // From Windows-1252 text, '*' and '?' as wildcards.
    static SymbolPattern FromText(std::string_view text);

    // An empty pattern (or one of stars only) keeps every row.
    bool KeepsAll() const { return m_keepsAll; }
    bool Contained(std::string_view text) const;
    bool Matches(std::string_view symbol, std::string_view name) const {
        return m_keepsAll || Contained(symbol) || Contained(name);
    }

private:
    std::vector<int> m_elements;  // folded, runs of stars made one, ends trimmed of stars
    bool m_keepsAll = true;
    bool m_unmatchable = false;
};

// A byte of Windows-1252 with its letter case folded to small letters.
unsigned char FoldWindows1252(unsigned char byte);
