/*
 * Builds a chart engine on a single security. The constructor writes that security alone into the
 * fixture's temporary directory as a quote directory, then opens its MASTER file and loads the
 * current symbol through CBars, as the program does.
 */
#include "tests/support/chart_fixture.h"

#include <stdexcept>

namespace {

WrittenSecurity SpecOf(const std::vector<QuoteBar>& bars, const std::string& symbol,
                       const std::string& name, int recordLength) {
    WrittenSecurity security;
    security.symbol = symbol;
    security.name = name;
    security.recordLength = recordLength;
    security.bars = bars;
    return security;
}

}  // namespace

ChartFixture::ChartFixture(const std::vector<QuoteBar>& bars, const std::string& symbol,
                           const std::string& name, int recordLength)
    : ChartFixture(SpecOf(bars, symbol, name, recordLength)) {}

ChartFixture::ChartFixture(const WrittenSecurity& security) {
    QuoteDirectoryWriter writer;
    writer.AddSecurity(security);
    writer.Write(m_dir.path());
    // Each step runs only if the one before succeeded. A false path or a nonzero status throws, so
    // no test works on a half-loaded engine.
    if (!m_bars.SetMasterPath(m_dir.File("MASTER").c_str()) || m_bars.ReadMaster() != 0 ||
        m_bars.LoadCurrentSymbol() != 0) {
        throw std::runtime_error("chart fixture did not load");
    }
}

QuoteBar MakeBar(int year, int month, int day, float high, float low, float close, float volume) {
    QuoteBar bar;
    bar.year = year;
    bar.month = month;
    bar.day = day;
    bar.high = high;
    bar.low = low;
    bar.close = close;
    bar.open = close;
    bar.volume = volume;
    return bar;
}
