// The MASTER side of the chart engine: accepting a path, reading the symbol table, the repair.

#include <cstring>

#include "chart/bars.h"
#include "quotes/ascii_case.h"
#include "quotes/master_repair.h"
#include "quotes/master_table.h"
#include "quotes/security_table.h"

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
    m_table = SecurityRowsOf(DirectoryPrefix(), table);
    m_rowCount = static_cast<int>(m_table.size());
    // A repair that cannot be written (a read-only directory, a CD-ROM, another user's folder)
    // leaves the file alone: the table already holds what the repair would give, and the lookup
    // finds such an entry by that symbol too. The next open tries again.
    m_masterRead = table.version;
    if (table.needsRepair && m_repairWritten) {
        RepairMaster();
    }
    return 0;
}

std::string CBars::DirectoryPrefix() const {
    return m_directory.empty() || m_directory.back() == '/' ? m_directory : m_directory + '/';
}

int CBars::RepairMaster() {
    ReplaceSteps steps;
    return RepairMasterFile(m_masterPath, m_masterRead, steps) ? 1 : 0;
}
