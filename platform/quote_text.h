#pragma once

#include <QString>
#include <string>
#include <string_view>

// The names and symbols of quote files (Windows-1252 bytes) as Qt text, and back.
QString FromWindows1252(std::string_view text);
std::string ToWindows1252(const QString& text);
