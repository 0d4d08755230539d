// Data files with any record shape: byte 0 is the record length and byte 1 the field count of
// the MASTER entry (both signed), byte 2 picks the window to read and whether a .DOP file (the
// input's last 64 bytes) goes with it; the rest is F1.DAT. The whole file is read too, as
// scrolling back in time reads it, and made into daily, weekly and monthly bars.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "quotes/period_bars.h"
#include "quotes/series_reader.h"
#include "tools/quote_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const std::string directory = FuzzDirectory() + "/series";
    static const bool made = [&directory] { return ::mkdir(directory.c_str(), 0755) == 0; }();
    (void)made;
    const int recordLength = static_cast<std::int8_t>(data[0]);
    const int fieldCount = static_cast<std::int8_t>(data[1]);
    const int mode = data[2];
    WriteFuzzFile(directory + "/MASTER",
                  EncodeMaster({MakeMasterEntry(1, recordLength, fieldCount, "NAME", "X")}));
    WriteFuzzFile(directory + "/F1.DAT", data + 3, size - 3);
    if (mode & 1) {
        const std::size_t dopSize = std::min<std::size_t>(64, size - 3);
        WriteFuzzFile(directory + "/F1.DOP", data + size - dopSize, dopSize);
    } else {
        ::unlink((directory + "/F1.DOP").c_str());
    }
    static PriceSeries series;
    static const bool allocated = AllocPriceSeries(series, 800) == kQuoteOk;
    if (!allocated)
        std::abort();
    if (series.capacity == 0 && AllocPriceSeries(series, 800) != kQuoteOk)
        std::abort();
    const int starts[] = {-1, 0, 5, (mode >> 2) * 3};
    const int counts[] = {800, -1, 3, 800};
    const QuoteStatus status =
        ReadPriceSeries(series, directory, "X", starts[(mode >> 1) & 3], counts[(mode >> 1) & 3]);
    if (status == kQuoteOk && (series.rowCount < 0 || series.rowCount > series.capacity)) {
        std::abort();
    }
    if (status == kQuoteMalloc)
        std::abort();

    SecurityHistory history;
    if (ReadSecurityHistory(history, directory, "X") == kQuoteOk) {
        for (const BarPeriod period :
             {BarPeriod::kDaily, BarPeriod::kWeekly, BarPeriod::kMonthly}) {
            const std::vector<PriceBar> bars =
                MakePeriodBars(history.records, period, (mode & 0x40) != 0, (mode & 0x80) != 0);
            if (bars.size() > history.records.size())
                std::abort();
        }
    }
    return 0;
}
