#include "quotes/master_repair.h"

#include <cstring>

#include "quotes/master_table.h"
#include "quotes/quote_file.h"

namespace {

bool ReadWholeFile(const std::string& path, std::string& content) {
    QuoteFile file = OpenQuoteFile(path);
    if (!file) {
        return false;
    }
    constexpr std::size_t kMaxSize =
        static_cast<std::size_t>(kMaxMasterRecords + 1) * kMasterRecordSize;
    char buffer[1 << 14];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        content.append(buffer, got);
        if (content.size() > kMaxSize) {
            return false;
        }
    }
    return !std::ferror(file.get());
}

}  // namespace

bool RepairMasterFile(const std::string& path, ReplaceSteps& steps) {
    std::string content;
    if (!ReadWholeFile(path, content)) {
        return false;
    }
    bool changed = false;
    for (std::size_t offset = kMasterRecordSize; offset + kMasterRecordSize <= content.size();
         offset += kMasterRecordSize) {
        MasterRecord record;
        std::memcpy(record.bytes.data(), content.data() + offset, kMasterRecordSize);
        if (EntryNeedsRepair(record)) {
            std::memcpy(content.data() + offset + kSymbolOffset,
                        content.data() + offset + kNameOffset, kSymbolSize);
            changed = true;
        }
    }
    if (!changed) {
        return true;
    }
    return ReplaceFileContent(path, path + ".bak", content, steps);
}

bool RepairMasterFile(const std::string& path) {
    ReplaceSteps steps;
    return RepairMasterFile(path, steps);
}
