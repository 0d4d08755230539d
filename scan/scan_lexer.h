#pragma once

#include <string>
#include <string_view>

// The scan language's tokens, one at a time, over the text of an expression.
enum class ScanToken { kEnd, kNumber, kName, kSymbol, kBad };

class ScanLexer {
public:
    // Reads the first token.
    explicit ScanLexer(std::string_view text);

    // Moves to the next token.
    void Next();

    ScanToken Token() const { return m_token; }
    // Where the token starts, a byte offset into the text (the text's length at its end).
    int Start() const { return m_start; }
    // The token as written.
    std::string_view Spelling() const;
    // The token is the symbol `symbol` ("(", "<=") or the word `word` in any case ("and").
    bool IsSymbol(std::string_view symbol) const;
    bool IsWord(std::string_view word) const;

private:
    std::string_view m_text;
    ScanToken m_token = ScanToken::kEnd;
    int m_start = 0;
    int m_end = 0;
};

// The name in lower case, as the language compares names.
std::string LowerName(std::string_view name);
