#pragma once

#include <map>
#include <string>
#include <vector>

// Reading and poking at the bytes of fixture files, so a corruption case stays a few lines.

std::string ReadFileBytes(const std::string& path);
void SetByte(const std::string& path, long offset, unsigned char value);
void SetBytes(const std::string& path, long offset, const std::string& bytes);
void TruncateFile(const std::string& path, long size);
// A little-endian 16-bit value at `offset`.
void SetUint16(const std::string& path, long offset, int value);
// The signed 16-bit count in a MASTER header.
void SetHeaderCount(const std::string& masterPath, int count);
// The unsigned 16-bit last-record number in a data file's header.
void SetLastRecordNumber(const std::string& dataPath, int number);

// Every regular file below `directory` (relative path -> content), for checking that nothing
// was written.
std::map<std::string, std::string> SnapshotTree(const std::string& directory);

// The names of the entries of `folder`, sorted.
std::vector<std::string> FileNamesIn(const std::string& folder);
