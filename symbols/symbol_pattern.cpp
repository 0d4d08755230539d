#include "symbols/symbol_pattern.h"

#include <array>

namespace {

constexpr std::array<unsigned char, 256> MakeFolding() {
    std::array<unsigned char, 256> fold{};
    for (int b = 0; b < 256; ++b) {
        fold[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
    }
    for (int b = 'A'; b <= 'Z'; ++b) {
        fold[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b + 0x20);
    }
    for (int b = 0xC0; b <= 0xDE; ++b) {
        if (b != 0xD7) {
            fold[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b + 0x20);
        }
    }
    fold[0x8A] = 0x9A;  // Š š
    fold[0x8C] = 0x9C;  // Œ œ
    fold[0x8E] = 0x9E;  // Ž ž
    fold[0x9F] = 0xFF;  // Ÿ ÿ
    return fold;
}

constexpr std::array<unsigned char, 256> kFolding = MakeFolding();

}  // namespace

unsigned char FoldWindows1252(unsigned char byte) {
    return kFolding[byte];
}

SymbolPattern::SymbolPattern(std::vector<int> elements) {
    for (const int element : elements) {
        if (element == kAnyRun) {
            if (!m_elements.empty() && m_elements.back() == kAnyRun) {
                continue;
            }
            m_elements.push_back(kAnyRun);
        } else if (element == kNoMatch) {
            m_unmatchable = true;
        } else if (element == kAnyOne) {
            m_elements.push_back(kAnyOne);
        } else {
            m_elements.push_back(FoldWindows1252(static_cast<unsigned char>(element)));
        }
    }
    // "Contains" is a match with a star at either end: the pattern's own stars there add nothing.
    while (!m_elements.empty() && m_elements.back() == kAnyRun) {
        m_elements.pop_back();
    }
    std::size_t first = 0;
    while (first < m_elements.size() && m_elements[first] == kAnyRun) {
        ++first;
    }
    m_elements.erase(m_elements.begin(), m_elements.begin() + static_cast<long>(first));
    m_keepsAll = m_elements.empty() && !m_unmatchable;
}

SymbolPattern SymbolPattern::FromText(std::string_view text) {
    std::vector<int> elements;
    elements.reserve(text.size());
    for (const char c : text) {
        elements.push_back(c == '*'   ? kAnyRun
                           : c == '?' ? kAnyOne
                                      : static_cast<int>(static_cast<unsigned char>(c)));
    }
    return SymbolPattern(std::move(elements));
}

// The pattern with a star at either end, against the text: the classic backtracking walk, which
// returns to the last star only, so it takes at most text times pattern steps.
bool SymbolPattern::Contained(std::string_view text) const {
    if (m_unmatchable) {
        return false;
    }
    const std::size_t n = m_elements.size();
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t starP = 0;  // the pattern after the last star; the leading star is implied
    std::size_t starT = 0;
    while (t < text.size()) {
        if (p == n) {
            return true;  // the trailing star takes the rest
        }
        const int element = m_elements[p];
        if (element == kAnyRun) {
            starP = ++p;
            starT = t;
        } else if (element == kAnyOne ||
                   element == FoldWindows1252(static_cast<unsigned char>(text[t]))) {
            ++p;
            ++t;
        } else {
            p = starP;
            t = ++starT;
        }
    }
    while (p < n && m_elements[p] == kAnyRun) {
        ++p;
    }
    return p == n;
}
