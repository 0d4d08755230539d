#include "dialogs/symbol_list.h"

#include <algorithm>

#include "chart/bars.h"

namespace {

unsigned char Fold(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

}  // namespace

int CompareFolded(const std::string& a, const std::string& b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int difference = Fold(a[i]) - Fold(b[i]);
        if (difference != 0) {
            return difference;
        }
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::string LineKey(const std::string& line, int sortOrder) {
    const std::size_t tab = line.find('\t');
    if (sortOrder == 1) {
        return line.substr(0, tab);
    }
    return tab == std::string::npos ? std::string() : line.substr(tab + 1);
}

void InsertSorted(std::vector<std::string>& lines, const std::string& line, const std::string& key,
                  int sortOrder) {
    const auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& existing) {
        return CompareFolded(LineKey(existing, sortOrder), key) > 0;
    });
    lines.insert(at, line);
}

SymbolLines BuildSymbolLines(const CBars& bars, int sortOrder) {
    SymbolLines result;
    for (int row = 0; row < bars.GetSymbolCount(); ++row) {
        const std::string symbol = bars.GetSymbol(row);
        const std::string name = bars.GetName(row);
        const std::string line = symbol + '\t' + name;
        if (row == bars.GetCurrentIndex()) {
            result.currentLine = line;
        }
        if (sortOrder == 0) {
            result.lines.push_back(line);
        } else {
            InsertSorted(result.lines, line, sortOrder == 1 ? symbol : name, sortOrder);
        }
    }
    return result;
}

int FindLineStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    if (prefix.empty()) {
        return -1;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].size() >= prefix.size() &&
            CompareFolded(lines[i].substr(0, prefix.size()), prefix) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
