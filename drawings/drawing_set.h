#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "drawings/drawing.h"

// The drawings of one security, as the lines of its file: the drawings in file order, and between
// them every other line as it was read (comments, blank lines, and lines this version could not
// read, which are reported and kept word for word rather than dropped). A set read from text and
// written again without changes gives the same bytes; a drawing changed, added or removed changes
// only its own line. A line keeps its line end (LF or CR LF), the file its UTF-8 byte order mark.

// A line of a drawings file that is not a drawing this version can keep.
struct DrawingLineProblem {
    int line = 0;  // 1-based
    std::string reason;
};

class DrawingSet {
public:
    // The drawings, 0 to Count() - 1, in file order.
    int Count() const { return static_cast<int>(m_drawingLines.size()); }
    const Drawing& At(int index) const;
    // Whether the file's lines are all kept as read: no drawing added, changed or removed.
    bool AsRead() const { return m_asRead; }

    // REQUIRES for the changes: DrawingProblem(drawing) is empty; 0 <= index < Count().
    // Appends `drawing` as a new last line; returns its index.
    int Add(const Drawing& drawing);
    void Replace(int index, const Drawing& drawing);
    void Remove(int index);
    // Removes every drawing; comments, blank lines and unread lines stay.
    void RemoveAll();

    // The first drawing named `name` (any letter case of A to Z), or -1.
    int Find(std::string_view name) const;

    // The lines reading found wrong, each kept as it was; none for a set made in memory.
    const std::vector<DrawingLineProblem>& Problems() const { return m_problems; }

    // Reads the text of a drawings file. False, with one message in `error` and the set empty,
    // when the text is no drawings file at all: binary content (a NUL or another control
    // character than tab, CR and LF), more than kMaxDrawingFileBytes bytes or more than
    // kMaxDrawingFileLines lines. Otherwise true; Problems() then lists each line not read.
    friend bool ReadDrawingsText(std::string_view text, DrawingSet& set, std::string& error);
    // The text of the file: each line as read, or as FormatDrawingLine writes it when its
    // drawing was added or changed.
    friend std::string DrawingsText(const DrawingSet& set);

private:
    struct Line {
        std::string text;    // as read, without its line end; empty for a drawing not written
        std::string ending;  // "\n", "\r\n", or "" for a last line without one
        bool isDrawing = false;
        bool asRead = true;  // a drawing's text is still the drawing
        Drawing drawing;
    };
    void IndexDrawings();
    std::string NewLineEnding() const;

    std::string m_byteOrderMark;
    std::vector<Line> m_lines;
    std::vector<int> m_drawingLines;  // the line of each drawing
    std::vector<DrawingLineProblem> m_problems;
    bool m_asRead = true;
};

// The largest drawings file read or written: far beyond what a person draws on one security, well
// short of what would slow the chart.
inline constexpr std::size_t kMaxDrawingFileBytes = 1 << 20;
inline constexpr std::size_t kMaxDrawingFileLines = 10000;
// Why a file over kMaxDrawingFileBytes is not read: "it is larger than a drawings file can be
// (1024 KiB)".
std::string DrawingsSizeProblem();

bool ReadDrawingsText(std::string_view text, DrawingSet& set, std::string& error);
std::string DrawingsText(const DrawingSet& set);

// The problems as one message for the user: "line 3: bad date \"2012-13-01\" ...; line 9: ..."
// (the first five, then how many more).
std::string DescribeDrawingProblems(const std::vector<DrawingLineProblem>& problems);
