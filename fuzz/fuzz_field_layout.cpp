// .DOP field-layout files, and the layout taken from the record length with the 20-byte test on
// the data file beside it (the input doubles as that data file).

#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "quotes/field_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string dop = FuzzDirectory() + "/F1.DOP";
    WriteFuzzFile(dop, data, size);
    FieldLayout layout;
    if (ReadFieldLayout(dop, layout, 28) != kQuoteOk)
        std::abort();
    for (const FieldLayout::Entry& entry : layout.entries) {
        if (entry.position < 0)
            std::abort();
    }
    const std::string dat = FuzzDirectory() + "/F2.DAT";
    WriteFuzzFile(dat, data, size);
    ReadFieldLayout(FuzzDirectory() + "/F2.DOP", layout, 20);
    return 0;
}
