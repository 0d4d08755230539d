/*
 * Keeps a drawings file as its list of lines so it can be written back byte for byte.
 * ReadDrawingsText splits the text into Line entries and parses each line that is not blank or a
 * comment; DrawingsText joins them again and reformats only the drawings whose asRead flag was
 * cleared. m_drawingLines maps each drawing index to its line and is rebuilt by IndexDrawings
 * after any erase, since erasing shifts later lines. Add, Replace, Remove and RemoveAll clear
 * m_asRead when they change a line.
 */
#include "drawings/drawing_set.h"

#include <algorithm>

#include "drawings/drawing_line.h"
#include "quotes/ascii_case.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Bytes no text editor puts into a line: control characters but tab, CR and LF.
bool IsBinaryByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 && c != '\t' && c != '\r' && c != '\n';
}

// Blank (spaces, tabs and CRs only) or a comment (its first other character '#').
bool IsBlankOrComment(std::string_view line) {
    // A CR counts as blank, so a line of spaces, tabs and stray CRs is kept as a blank line.
    const std::size_t first = line.find_first_not_of(" \t\r");
    return first == std::string_view::npos || line[first] == '#';
}

}  // namespace

const Drawing& DrawingSet::At(int index) const {
    // Two steps: the drawing index picks a line position, and that line holds the drawing; the
    // index is not checked.
    return m_lines[static_cast<std::size_t>(m_drawingLines[static_cast<std::size_t>(index)])]
        .drawing;
}

int DrawingSet::Add(const Drawing& drawing) {
    const std::string ending = NewLineEnding();
    // A last line without a line end first gets the file's ending, so the new drawing starts its
    // own line instead of being joined to it when written.
    if (!m_lines.empty() && m_lines.back().ending.empty()) {
        m_lines.back().ending = ending;
    }
    Line line;
    line.ending = ending;
    line.isDrawing = true;
    // Not as read, so DrawingsText formats the drawing; its text stays empty.
    line.asRead = false;
    line.drawing = drawing;
    m_lines.push_back(std::move(line));
    m_drawingLines.push_back(static_cast<int>(m_lines.size()) - 1);
    m_asRead = false;
    return Count() - 1;
}

void DrawingSet::Replace(int index, const Drawing& drawing) {
    Line& line = m_lines[static_cast<std::size_t>(m_drawingLines[static_cast<std::size_t>(index)])];
    // An unchanged drawing keeps its line as read and leaves AsRead() true, so the file stays
    // byte-identical.
    if (line.drawing == drawing) {
        return;
    }
    line.drawing = drawing;
    line.asRead = false;
    line.text.clear();
    m_asRead = false;
}

void DrawingSet::Remove(int index) {
    m_lines.erase(m_lines.begin() + m_drawingLines[static_cast<std::size_t>(index)]);
    // Erasing moves every later line down by one, so the index of each drawing is rebuilt.
    IndexDrawings();
    m_asRead = false;
}

void DrawingSet::RemoveAll() {
    if (m_drawingLines.empty()) {
        return;
    }
    std::erase_if(m_lines, [](const Line& line) { return line.isDrawing; });
    IndexDrawings();
    m_asRead = false;
}

int DrawingSet::Find(std::string_view name) const {
    for (int i = 0; i < Count(); ++i) {
        // An empty name never matches, not even a drawing with an empty name, so it gives -1.
        if (!name.empty() && EqualsIgnoringAsciiCase(At(i).name, name)) {
            return i;
        }
    }
    return -1;
}

void DrawingSet::IndexDrawings() {
    m_drawingLines.clear();
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].isDrawing) {
            m_drawingLines.push_back(static_cast<int>(i));
        }
    }
}

// The first line end in the file, so added lines follow its convention; "\n" for an empty set or
// one whose only line has no end.
std::string DrawingSet::NewLineEnding() const {
    for (const Line& line : m_lines) {
        if (!line.ending.empty()) {
            return line.ending;
        }
    }
    return "\n";
}

std::string DrawingsSizeProblem() {
    return "it is larger than a drawings file can be (" +
           std::to_string(kMaxDrawingFileBytes / 1024) + " KiB)";
}

bool ReadDrawingsText(std::string_view text, DrawingSet& set, std::string& error) {
    // Reset first, so every false return leaves the set empty.
    set = DrawingSet();
    if (text.size() > kMaxDrawingFileBytes) {
        error = DrawingsSizeProblem();
        return false;
    }
    if (std::any_of(text.begin(), text.end(), IsBinaryByte)) {
        error = "it is not text";
        return false;
    }
    // A last line without a newline counts too: "a\nb" is 2 lines, as is "a\nb\n"; empty text is
    // 0.
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
                       (text.empty() || text.ends_with('\n') ? 0 : 1);
    if (lines > kMaxDrawingFileLines) {
        error = "it has more lines than a drawings file can have (" +
                std::to_string(kMaxDrawingFileLines) + ")";
        return false;
    }
    // The mark's bytes are all at or above 0x80, so the binary check above lets them through.
    if (text.starts_with(kByteOrderMark)) {
        set.m_byteOrderMark = kByteOrderMark;
        text.remove_prefix(kByteOrderMark.size());
    }
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        DrawingSet::Line line;
        line.text = text.substr(0, newline);
        if (newline != std::string_view::npos) {
            // The ending is taken from each line, so a file mixing LF and CR LF keeps each line's
            // own.
            const bool crlf = line.text.ends_with('\r');
            if (crlf) {
                line.text.pop_back();
            }
            line.ending = crlf ? "\r\n" : "\n";
            text.remove_prefix(newline + 1);
        } else {
            // The last line without a newline keeps the ending "", so it is written back without
            // one.
            text = {};
        }
        if (!IsBlankOrComment(line.text)) {
            std::string reason;
            if (ParseDrawingLine(line.text, line.drawing, reason)) {
                line.isDrawing = true;
            } else {
                // A line that fails is kept as a non-drawing line with its text word for word; its
                // number is its 1-based position, not counting the byte order mark.
                line.drawing = Drawing();
                set.m_problems.push_back({static_cast<int>(set.m_lines.size()) + 1, reason});
            }
        }
        set.m_lines.push_back(std::move(line));
    }
    set.IndexDrawings();
    return true;
}

std::string DrawingsText(const DrawingSet& set) {
    std::string text = set.m_byteOrderMark;
    for (const DrawingSet::Line& line : set.m_lines) {
        // An unchanged drawing is written from its text as read, keeping the spacing and order it
        // had.
        text += line.isDrawing && !line.asRead ? FormatDrawingLine(line.drawing) : line.text;
        text += line.ending;
    }
    return text;
}

std::string DescribeDrawingProblems(const std::vector<DrawingLineProblem>& problems) {
    // With 7 problems the message lists lines of the first five, then "; and 2 more lines".
    constexpr std::size_t kListed = 5;
    std::string message;
    for (std::size_t i = 0; i < problems.size() && i < kListed; ++i) {
        message += (i == 0 ? "line " : "; line ") + std::to_string(problems[i].line) + ": " +
                   problems[i].reason;
    }
    if (problems.size() > kListed) {
        message += "; and " + std::to_string(problems.size() - kListed) + " more lines";
    }
    return message;
}
