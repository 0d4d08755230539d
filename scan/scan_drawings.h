#pragma once

#include <string>
#include <string_view>

#include "drawings/drawing_file.h"
#include "quotes/period_bars.h"
#include "studies/named_line_source.h"

// line("NAME") read from a folder of drawings files (drawings/drawing_file.h: one file per
// symbol, SYMBOL.txt), for the command line's scans and dumps: the security's file is read when
// the security is chosen, and each line is placed among the bars evaluated at their period, as
// the chart places it on a linear scale.
class DrawingLineSource : public NamedLineSource {
public:
    // Reads the drawings of `symbol` (as the quote files hold it) from `folder`, for bars made at
    // `period` from records that are intraday or not. A file that is absent or cannot be read
    // gives no lines (`Message()` says why for one that cannot be read).
    void Choose(const std::string& folder, std::string_view symbol, BarPeriod period,
                bool intraday);
    const std::string& Message() const { return m_file.message; }

    bool LineSeries(std::string_view name, std::span<const PriceBar> bars,
                    std::vector<double>& values, std::string& error) const override;

private:
    DrawingFile m_file;
    BarPeriod m_period = BarPeriod::kAsStored;
    bool m_intraday = false;
};
