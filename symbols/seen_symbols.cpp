#include "symbols/seen_symbols.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace {

// The library's hash with its bits spread over the whole word (Fibonacci hashing): the slot comes
// from the middle bits, the check from the upper half.
std::uint64_t HashOf(std::string_view symbol) {
    return std::hash<std::string_view>{}(symbol)*0x9E3779B97F4A7C15ull;
}

std::size_t SlotOf(std::uint64_t hash, std::size_t mask) {
    return static_cast<std::size_t>(hash >> 16) & mask;
}

std::uint64_t CheckOf(std::uint64_t hash) {
    return hash & 0xFFFFFFFF00000000ull;
}

}  // namespace

SeenSymbols::SeenSymbols(std::size_t expected) {
    // At most half full: most look-ups end at their first slot.
    m_slots.resize(std::bit_ceil(std::max<std::size_t>(16, 2 * expected)));
    m_symbols.reserve(expected);
}

bool SeenSymbols::Insert(std::string_view symbol) {
    const std::uint64_t hash = HashOf(symbol);
    const std::uint64_t check = CheckOf(hash);
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = SlotOf(hash, mask);
    for (; m_slots[at] != 0; at = (at + 1) & mask) {
        const std::uint64_t slot = m_slots[at];
        if (CheckOf(slot) == check && m_symbols[(slot & 0xFFFFFFFFu) - 1] == symbol) {
            return false;
        }
    }
    m_symbols.push_back(symbol);
    m_slots[at] = check | m_symbols.size();
    if (2 * m_symbols.size() > m_slots.size()) {
        Grow();
    }
    return true;
}

void SeenSymbols::Grow() {
    std::vector<std::uint64_t> grown(2 * m_slots.size());
    const std::size_t mask = grown.size() - 1;
    for (std::size_t index = 0; index < m_symbols.size(); ++index) {
        const std::uint64_t hash = HashOf(m_symbols[index]);
        std::size_t at = SlotOf(hash, mask);
        while (grown[at] != 0) {
            at = (at + 1) & mask;
        }
        grown[at] = CheckOf(hash) | (index + 1);
    }
    m_slots.swap(grown);
}
