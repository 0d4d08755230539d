// XMASTER files: the records a file gives, and the lookup through them.

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <unordered_set>

#include "quotes/format.h"
#include "quotes/xmaster.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    XmasterTable table;
    ParseXmaster(bytes, table);
    if (!table.records.empty() &&
        size < static_cast<std::size_t>(kXmasterRecordSize) * (table.records.size() + 1)) {
        std::abort();  // more records than the file holds
    }
    std::unordered_set<int> numbers;
    for (std::size_t i = 0; i < table.records.size(); ++i) {
        const XmasterRecord& record = table.records[i];
        if (record.fileNumber < kFirstXmasterFileNumber ||
            !numbers.insert(record.fileNumber).second ||
            record.symbol.size() > static_cast<std::size_t>(kXmasterSymbolSize) ||
            record.name.size() > static_cast<std::size_t>(kXmasterNameSize) ||
            record.name.find('\0') != std::string::npos || record.FieldCount() > 8) {
            std::abort();
        }
        for (const char c : record.symbol) {
            if (!IsSymbolChar(static_cast<unsigned char>(c)))
                std::abort();
        }
        // The lookup finds each record by its symbol, or an earlier one of the same key.
        const int found = table.Find(record.symbol);
        if (found < 0 || found > static_cast<int>(i))
            std::abort();
    }
    return 0;
}
