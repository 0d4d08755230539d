/*
 * Splits an expression into tokens on demand. The constructor reads the first token. Each Next
 * skips white space from the previous token's end, classifies the character there and records the
 * token's byte span, which Spelling, IsSymbol and IsWord read back from the text. A name starts
 * with a letter or underscore, and symbols are + - * / ( ) , and the comparison operators. Any
 * other character becomes a one-character kBad token for the parser to report. At the end both
 * offsets sit at the text's length, so further Next calls keep giving kEnd.
 */
#include "scan/scan_lexer.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The end of the number starting at `at`: digits, a point and digits, and an exponent (1e6,
// 2.5E-3) when digits follow its letter and sign.
std::size_t NumberEnd(std::string_view text, std::size_t at) {
    const auto digit = [text](std::size_t i) {
        return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
    };
    std::size_t end = at;
    while (digit(end)) {
        ++end;
    }
    // A point with no digits after it still belongs to the number: "5." is one token, and "1.2.3"
    // reads as 1.2 then .3.
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (digit(end)) {
            ++end;
        }
    }
    // The letter joins the number only when a digit follows it or its sign: in "2e+x" the number
    // ends after the 2, and "e" then starts a name.
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        const std::size_t sign =
            end + 1 < text.size() && (text[end + 1] == '+' || text[end + 1] == '-') ? end + 2
                                                                                    : end + 1;
        if (digit(sign)) {
            end = sign;
            while (digit(end)) {
                ++end;
            }
        }
    }
    return end;
}

}  // namespace

ScanLexer::ScanLexer(std::string_view text) : m_text(text) {
    Next();
}

void ScanLexer::Next() {
    std::size_t at = static_cast<std::size_t>(m_end);
    while (at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[at]))) {
        ++at;
    }
    m_start = static_cast<int>(at);
    if (at >= m_text.size()) {
        m_token = ScanToken::kEnd;
        m_end = m_start;
        return;
    }
    const char c = m_text[at];
    const char following = at + 1 < m_text.size() ? m_text[at + 1] : '\0';
    std::size_t end = at + 1;
    // A point starts a number only when a digit follows, so ".5" is a number and a lone "."
    // becomes kBad.
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '.' && std::isdigit(static_cast<unsigned char>(following)))) {
        end = NumberEnd(m_text, at);
        m_token = ScanToken::kNumber;
    } else if (IsNameStart(c)) {
        while (end < m_text.size() && IsNameChar(m_text[end])) {
            ++end;
        }
        m_token = ScanToken::kName;
    } else if (std::string_view("+-*/(),").find(c) != std::string_view::npos) {
        m_token = ScanToken::kSymbol;
    } else if (c == '<' || c == '>' || c == '=' || c == '!') {
        // The two-character operators are <=, >=, ==, != and <>. "=<" reads as "=" then "<", and a
        // lone "!" is bad.
        if (following == '=' || (c == '<' && following == '>')) {
            ++end;
        }
        m_token = c == '!' && end == at + 1 ? ScanToken::kBad : ScanToken::kSymbol;
    } else {
        m_token = ScanToken::kBad;
    }
    m_end = static_cast<int>(end);
}

std::string_view ScanLexer::Spelling() const {
    return m_text.substr(static_cast<std::size_t>(m_start),
                         static_cast<std::size_t>(m_end - m_start));
}

bool ScanLexer::IsSymbol(std::string_view symbol) const {
    return m_token == ScanToken::kSymbol && Spelling() == symbol;
}

bool ScanLexer::IsWord(std::string_view word) const {
    return m_token == ScanToken::kName && LowerName(Spelling()) == word;
}

std::string LowerName(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}
