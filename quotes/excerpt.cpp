#include "quotes/excerpt.h"

std::string Excerpt(std::string_view text, std::size_t limit) {
    constexpr std::string_view kCut = "...";
    if (text.size() <= limit) {
        return std::string(text);
    }
    if (limit <= kCut.size()) {
        return std::string(text.substr(0, limit));
    }
    std::size_t keep = limit - kCut.size();
    // Not inside a character of several bytes: its continuation bytes are 10xxxxxx.
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) {
        --keep;
    }
    return std::string(text.substr(0, keep)) + std::string(kCut);
}
