/*
 * Turns a quote-library status into its message through a fixed table indexed by the negated
 * status.
 */
#include "quotes/status.h"

#include <array>

namespace {

constexpr std::array<const char*, 16> kStatusTexts = {
    "Sucessfull",
    "Invalid Parm",
    "File Open",
    "Malloc",
    "File Read",
    "File Write",
    "File Seek",
    "File Exists",
    "File Not Found",
    "Record Not Found",
    "No Graphics Found",
    "No Fonts Found",
    "Charts Uninitialized",
    "Max Lines Exceeded",
    "Max Grids Exceeded",
    "Unknown",
};

}  // namespace

const char* QuoteStatusText(int status) {
    const int index = -status;
    // A positive status gives a negative index and lands here too, as does kQuoteNoFieldLayout:
    // -100 becomes index 100, so it reads "Unknown".
    if (index < 0 || index > 14) {
        return kStatusTexts[15];
    }
    return kStatusTexts[static_cast<std::size_t>(index)];
}
