// The MASTER side of the chart engine: accepting a path, reading the symbol table, the repair.

#include <cstring>

#include "chart/bars.h"
#include "quotes/ascii_case.h"
#include "quotes/master_repair.h"
#include "quotes/master_table.h"

int CBars::SetMasterPath(const char* path) {
    if (path == nullptr) {
        return 0;
    }
    const std::size_t length = std::strlen(path);
    if (length > kMaxPathLength || !EndsWithIgnoringAsciiCase(path, "MASTER")) {
        return 0;
    }
    m_masterPath = path;
    const std::size_t slash = m_masterPath.rfind('/');
    if (slash == std::string::npos) {
        m_directory.clear();
    } else if (slash == 0) {
        m_directory = "/";  // a MASTER in the root directory
    } else {
        m_directory = m_masterPath.substr(0, slash);
    }
    m_pathAccepted = 1;
    return 1;
}

int CBars::ReadMaster() {
    if (!m_pathAccepted) {
        return 1;
    }
    MasterTable table;
    const QuoteStatus status = ReadMasterTable(m_masterPath, table);
    if (status == kQuoteFileOpen) {
        return 1;
    }
    // A MASTER whose count disagrees with its records is not rewritten: only a table that reads
    // cleanly is worth repairing.
    if (status != kQuoteOk || !table.Consistent()) {
        Notify("File read failed", table.problem);
        m_rowCount = 0;
        return 1;
    }
    ClearTable();
    int row = 0;
    for (const MasterRecord& entry : table.entries) {
        std::strncpy(m_symbols[row], TableSymbol(entry).c_str(), kSlotSize - 1);
        m_symbols[row][kSlotSize - 1] = '\0';
        std::strncpy(m_names[row], TableName(entry).c_str(), kSlotSize - 1);
        m_names[row][kSlotSize - 1] = '\0';
        ++row;
    }
    m_rowCount = row;
    // A repair that cannot be written (a read-only directory, a CD-ROM, another user's folder)
    // leaves the file alone: the table already holds what the repair would give, and the lookup
    // finds such an entry by that symbol too. The next open tries again.
    if (table.needsRepair) {
        RepairMaster();
    }
    return 0;
}

int CBars::RepairMaster() {
    return RepairMasterFile(m_masterPath) ? 1 : 0;
}
