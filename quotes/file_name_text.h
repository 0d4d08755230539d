#pragma once

#include <string>
#include <string_view>

// Text made safe to stand in a file name inside a folder, whatever a symbol holds: every byte
// outside A-Z a-z 0-9 . - _ becomes '_'. A symbol is given as the quote files hold it (one byte a
// character, Windows-1252), so that "../x" and "a/b" stay inside the folder and a name looks the
// same as the charts --render --all names after the symbol.
std::string FileNameSafeText(std::string_view text);
