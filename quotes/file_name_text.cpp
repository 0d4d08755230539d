/*
 * Replaces byte by byte, so the result has the input's length, and each byte of a multi-byte
 * character becomes its own '_'.
 */
#include "quotes/file_name_text.h"

std::string FileNameSafeText(std::string_view text) {
    std::string safe(text);
    for (char& c : safe) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!plain) {
            c = '_';
        }
    }
    return safe;
}
