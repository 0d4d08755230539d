#include "app/history_request.h"

#include <regex>

#include "chart/bars.h"

bool ParseEndDate(const std::string& text, DayNumber& date) {
    static const std::regex pattern(R"((\d{4})-(\d{2})-(\d{2}))");
    std::smatch match;
    if (!std::regex_match(text, match, pattern)) {
        return false;
    }
    const int year = std::stoi(match[1]), month = std::stoi(match[2]), day = std::stoi(match[3]);
    constexpr int kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1961 || year > 2099 || month < 1 || month > 12 || day < 1 ||
        day > kDaysInMonth[month - 1] || (month == 2 && day == 29 && year % 4 != 0)) {
        return false;
    }
    date = PackDate(year, month, day);
    return true;
}

bool HistoryWindowFor(const CBars& bars, const HistoryRequest& request, ChartHistory& history,
                      ChartWindow& window, std::string& problem) {
    window = ChartWindow();
    if (!request.Asked()) {
        return true;
    }
    if (!history.Update(bars, request.period, &problem)) {
        if (problem.empty()) {
            problem = "the security's file cannot be read";
        }
        return false;
    }
    window.history = &history;
    window.end = request.end != 0 ? history.LastBarOnOrBefore(request.end) : history.BarCount() - 1;
    return true;
}
