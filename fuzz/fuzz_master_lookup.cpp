// FindMasterRecord over a tree of quote directories built from the input: up to four MASTER
// files (root, SUB1, SUB2, SUB1/SUB3) separated by the bytes FF FE FD, the key on the first line.
// SUB2 holds a link back to the root, so cycles are always on offer.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "quotes/master_lookup.h"

namespace {

const std::string& Root() {
    static const std::string root = [] {
        const std::string made = FuzzDirectory() + "/tree";
        ::mkdir(made.c_str(), 0755);
        ::mkdir((made + "/SUB1").c_str(), 0755);
        ::mkdir((made + "/SUB2").c_str(), 0755);
        ::mkdir((made + "/SUB1/SUB3").c_str(), 0755);
        ::symlink("..", (made + "/SUB2/LOOP").c_str());
        return made;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string key(input.substr(0, std::min<std::size_t>(newline, 24)));
    std::string_view rest =
        newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    std::vector<std::string_view> masters;
    constexpr std::string_view kSeparator = "\xff\xfe\xfd";
    while (masters.size() < 3) {
        const std::size_t at = rest.find(kSeparator);
        if (at == std::string_view::npos)
            break;
        masters.push_back(rest.substr(0, at));
        rest.remove_prefix(at + kSeparator.size());
    }
    masters.push_back(rest);
    const char* folders[] = {"", "/SUB1", "/SUB2", "/SUB1/SUB3"};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string path = Root() + folders[i] + "/MASTER";
        if (i < masters.size()) {
            WriteFuzzFile(path, reinterpret_cast<const std::uint8_t*>(masters[i].data()),
                          masters[i].size());
        } else {
            ::unlink(path.c_str());
        }
    }
    MasterRecord record;
    std::string found;
    const QuoteStatus status = FindMasterRecord(Root(), key, record, found);
    if (status != kQuoteOk && status != kQuoteFileNotFound && status != kQuoteFileRead)
        std::abort();
    if (status == kQuoteOk && found.rfind(Root(), 0) != 0)
        std::abort();
    return 0;
}
