#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Telling repeats among many symbols (a watch list may hold a hundred thousand): a set of views
// into text its user keeps, in one flat table of small slots probed in place, so that a look-up
// mostly costs one visit to memory rather than a chain of separately allocated nodes.
class SeenSymbols {
public:
    // Room for `expected` symbols before the table grows.
    explicit SeenSymbols(std::size_t expected = 0);

    // True when `symbol` was not seen before; it is then remembered. REQUIRES: the text `symbol`
    // looks at stays where it is, unchanged, as long as the set is used.
    bool Insert(std::string_view symbol);

private:
    void Grow();

    // Each slot: the upper half of a symbol's hash, compared before its text, and 1 + its place
    // in m_symbols; 0 for an empty slot.
    std::vector<std::uint64_t> m_slots;
    std::vector<std::string_view> m_symbols;
};
