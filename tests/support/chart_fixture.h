#pragma once

#include <memory>
#include <string>
#include <vector>

#include "chart/bars.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

// A chart engine holding one security with the given bars, written to a temporary quote
// directory and loaded as the program would.
class ChartFixture {
public:
    explicit ChartFixture(const std::vector<QuoteBar>& bars, const std::string& symbol = "IBM",
                          const std::string& name = "INTL BUSINESS", int recordLength = 28);
    explicit ChartFixture(const WrittenSecurity& security);

    CBars& bars() { return m_bars; }
    // A file of the quote directory.
    std::string File(const std::string& name) const { return m_dir.File(name); }
    RecordingNotifier& notifier() { return m_notifier; }

private:
    TempDir m_dir;
    RecordingNotifier m_notifier;
    CBars m_bars{&m_notifier};
};

// A bar on a date with the given high, low and close (open = close, volume 1000).
QuoteBar MakeBar(int year, int month, int day, float high, float low, float close,
                 float volume = 1000.0f);
