#include "symbols/watch_list_text.h"

#include <algorithm>

#include "quotes/ascii_case.h"
#include "symbols/seen_symbols.h"

namespace {

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The first column of a CSV line: up to the first comma or semicolon outside quotes, without the
// quotes ("" inside quotes is one quote).
std::string FirstColumn(std::string_view line) {
    line = Trimmed(line);
    std::string column;
    if (!line.empty() && line.front() == '"') {
        for (std::size_t i = 1; i < line.size(); ++i) {
            if (line[i] == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    column += '"';
                    ++i;
                    continue;
                }
                break;
            }
            column += line[i];
        }
        return std::string(Trimmed(column));
    }
    const std::size_t end = line.find_first_of(",;\t");
    return std::string(Trimmed(line.substr(0, end)));
}

bool IsHeading(std::string_view column) {
    return EqualsIgnoringAsciiCase(column, "symbol") || EqualsIgnoringAsciiCase(column, "ticker");
}

}  // namespace

std::vector<std::string> ParseWatchListText(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    // Repeats are told by views into the kept strings themselves: room for a symbol a line is
    // made first, so that none of them moves.
    const std::size_t lines =
        static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    std::vector<std::string> symbols;
    symbols.reserve(lines);
    SeenSymbols seen(lines);
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::string symbol = FirstColumn(line);
        if (symbol.empty()) {
            continue;
        }
        const bool heading = first && IsHeading(symbol);
        first = false;
        if (heading) {
            continue;
        }
        if (!seen.Insert(symbols.emplace_back(std::move(symbol)))) {
            symbols.pop_back();
        }
    }
    return symbols;
}

std::string WatchListText(const std::vector<std::string>& symbols) {
    std::string text;
    for (const std::string& symbol : symbols) {
        text += symbol;
        text += '\n';
    }
    return text;
}
