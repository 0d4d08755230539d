// MASTER files: the symbol table read and, when a symbol is empty, the repair, on a copy.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "chart/bars.h"
#include "fuzz/fuzz_support.h"
#include "quotes/master_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = FuzzDirectory() + "/MASTER";
    WriteFuzzFile(path, data, size);
    CBars bars;
    if (bars.SetMasterPath(path.c_str()) != 1) {
        std::abort();
    }
    if (bars.ReadMaster() == 0) {
        if (bars.GetSymbolCount() < 0 || bars.GetSymbolCount() > CBars::kMaxSymbols)
            std::abort();
        for (int i = 0; i < bars.GetSymbolCount(); ++i) {
            if (std::strlen(bars.GetSymbol(i)) > 16 || std::strlen(bars.GetName(i)) > 16)
                std::abort();
        }
        // A table that read cleanly never needs a second repair.
        MasterTable again;
        if (ReadMasterTable(path, again) != kQuoteOk || again.needsRepair)
            std::abort();
    } else if (bars.GetSymbolCount() != 0) {
        std::abort();
    }
    return 0;
}
