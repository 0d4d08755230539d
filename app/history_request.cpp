/*
 * Moves the navigator to the period and end date that a command-line history request asks for.
 * When the navigator fails without giving its own reason, a generic reason is filled in.
 */
#include "app/history_request.h"

#include "chart/chart_navigator.h"

bool ApplyHistoryRequest(ChartNavigator& navigator, const HistoryRequest& request, Size layout,
                         std::string& problem) {
    if (!request.WantsWholeHistory()) {
        return true;
    }
    navigator.SetPeriod(request.period, layout);
    const bool read = request.end != 0 ? navigator.ScrollToDate(request.end, &problem)
                                       : navigator.History(&problem) != nullptr;
    if (!read && problem.empty()) {
        problem = "the security's file cannot be read";
    }
    return read;
}
