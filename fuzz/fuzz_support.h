#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A directory of this fuzzing process's own, made once, on a memory file system when there is
// one; every run overwrites the files it needs there.
const std::string& FuzzDirectory();

// Writes `size` bytes to `path`, replacing what was there.
void WriteFuzzFile(const std::string& path, const std::uint8_t* data, std::size_t size);
void WriteFuzzFile(const std::string& path, const std::string& bytes);
