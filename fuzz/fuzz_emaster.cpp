// EMASTER files against the MASTER they should agree with: the long names they lend.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "quotes/emaster.h"
#include "tools/quote_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte says how many entries the MASTER table holds; the rest is EMASTER.
    MasterTable master;
    master.headerCount = data[0] % 8;
    for (int i = 0; i < master.headerCount; ++i) {
        master.entries.push_back(
            MakeMasterEntry(i + 1, 28, 7, "NAME " + std::to_string(i), "S" + std::to_string(i)));
    }
    master.entryCount = master.headerCount;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<std::string> names = ParseEmasterNames(bytes, master);
    if (names.size() != master.entries.size()) {
        std::abort();
    }
    for (const std::string& name : names) {
        if (name.size() > static_cast<std::size_t>(kEmasterLongNameSize) ||
            name.find('\0') != std::string::npos || (!name.empty() && name.back() == ' ')) {
            std::abort();
        }
    }
    return 0;
}
