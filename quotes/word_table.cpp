/*
 * Joins words as in "a, b or c": `last` goes before the final word and ", " between the others.
 */
#include "quotes/word_table.h"

std::string JoinWords(std::span<const std::string> words, std::string_view last) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) {
            text += i + 1 == words.size() ? last : std::string_view(", ");
        }
        text += words[i];
    }
    return text;
}
