#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "quotes/price_series.h"

// A directory of this fuzzing process's own, made once, on a memory file system when there is
// one; every run overwrites the files it needs there.
const std::string& FuzzDirectory();

// Writes `size` bytes to `path`, replacing what was there.
void WriteFuzzFile(const std::string& path, const std::uint8_t* data, std::size_t size);
void WriteFuzzFile(const std::string& path, const std::string& bytes);

// Bars of 20 bytes each from `data` (open, high, low, close and volume as floats, any bits), at
// most `most` of them; every other field 0.
std::vector<PriceBar> FuzzBars(const std::uint8_t* data, std::size_t size, std::size_t most);
