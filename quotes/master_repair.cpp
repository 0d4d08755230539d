#include "quotes/master_repair.h"

#include <cstring>

#include "quotes/master_table.h"
#include "quotes/quote_file.h"

bool RepairMasterFile(const std::string& path, ReplaceSteps& steps) {
    // A MASTER file larger than this is no directory file: it is not rewritten.
    const std::size_t maxSize = static_cast<std::size_t>(kMaxMasterRecords + 1) * kMasterRecordSize;
    std::string content;
    if (!ReadQuoteFileBytes(path, maxSize + 1, content) || content.size() > maxSize) {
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
