#pragma once

#include <cstddef>
#include <string>

// Reading the small files the program reads by itself, without the user naming them: watch
// lists, drawings, formulas, the settings file. Any such file may have been replaced by a link to
// a device (/dev/zero never ends), a FIFO (opening one waits for a writer) or a huge file; none of
// these may hang the window or fill its memory. So a file is opened without waiting, taken only
// when the descriptor says it is a regular file, and read for at most its cap and one byte more,
// which tells a larger file.

enum class SmallFileStatus {
    kRead,        // the whole file is in `content`
    kAbsent,      // no such file (or a link to nothing)
    kNotRegular,  // a folder, a device, a FIFO or a socket: not opened for reading
    kTooLarge,    // more than the cap: `content` is empty
    kFailed,      // it could not be opened or read (no permission, an I/O error)
};

struct SmallFile {
    SmallFileStatus status = SmallFileStatus::kAbsent;
    std::string content;
    // Why the file was not read, for a message: "it is not a regular file", "it is larger than
    // 4096 KiB", "Permission denied". Empty when it was read or is absent.
    std::string reason;
};

// Reads the file at `path` if it is a regular file of at most `cap` bytes.
SmallFile ReadSmallFile(const std::string& path, std::size_t cap);

// Whether `path` names a regular file (or a link to one) of at most `cap` bytes, looked at on a
// descriptor opened without waiting, as ReadSmallFile does; nothing is read. For a file another
// library then reads itself (the settings file). kRead stands for "a regular file within its cap".
SmallFileStatus CheckSmallFile(const std::string& path, std::size_t cap, std::string& reason);
