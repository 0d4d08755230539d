#pragma once

#include <string>
#include <string_view>

#include "drawings/drawing_set.h"
#include "quotes/atomic_replace.h"

// A security's drawings file: one plain text file per security, one drawing a line (see
// drawing_line.h), in a folder of drawings files (the user's data folder for a quote directory, or
// the folder given to --drawings). A file that cannot be read as drawings (not text, too large,
// not a regular file, no permission) is told once and never written over: its set stays empty
// and saving it is refused. A file with lines this version cannot read is read; those lines are
// told and kept in the file as they are. Saving replaces the file whole (quotes/atomic_replace.h):
// a full disk or a crash leaves the last saved file.

enum class DrawingFileState {
    kAbsent,      // no such file yet: no drawings, and saving creates it
    kRead,        // read (perhaps with lines kept unread: see set.Problems())
    kUnreadable,  // left as it is: nothing is saved over it
};

struct DrawingFile {
    std::string path;
    DrawingFileState state = DrawingFileState::kAbsent;
    DrawingSet set;
    // For the user: why the file was not read, or which lines were not; empty when all is well.
    std::string message;
    // The file's content as read or last saved: a save first makes sure nobody else changed it.
    std::string onDisk;
};

// "SYMBOL.txt", the symbol (as the quote files hold it) made safe as --render --all's file names
// make it (quotes/file_name_text.h).
std::string DrawingFileName(std::string_view symbol);
// `folder` + '/' + DrawingFileName(symbol).
std::string DrawingFilePath(const std::string& folder, std::string_view symbol);

// Reads the file at `path`. Never fails: the result's state and message say what was found.
DrawingFile ReadDrawingFile(const std::string& path);

// Writes `file.set` to `file.path` when it differs from what the file holds, creating the file and
// its folder when they do not exist yet (no file is made for an empty set). False, with the
// reason in `error` and the file on disk as it was, when the file was unreadable, the set has
// grown past what a file may hold, someone else changed the file since it was read, or writing
// failed. On success `file` is as if read again (state kRead, onDisk the new content).
bool SaveDrawingFile(DrawingFile& file, std::string& error);
bool SaveDrawingFile(DrawingFile& file, std::string& error, ReplaceSteps& steps);
