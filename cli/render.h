#pragma once

#include <QSize>
#include <QString>

#include "chart/chart_looks.h"
#include "cli/history_request.h"

// Headless rendering: charts drawn by the same CBars::DrawChart as the window, through the
// QPainter device context, into PNG, PDF, SVG, JPEG or BMP files. A batch runs on two threads and
// shows its progress on standard error when that is a terminal.
struct RenderRequest {
    QString masterPath;
    QString output;    // a file named with its format's extension, or with `all` a directory
    QString symbol;    // empty: the first security
    bool all = false;  // every security, one file each, named after its row and symbol
    QString format = QStringLiteral("png");  // with `all`: a ChartFormatNamed word
    QSize size{1024, 768};
    bool printing = false;   // paper colours and the print font
    HistoryRequest history;  // --period, --end and --study (none: the stored studies)
    ChartLooks looks;        // --style, --scale and --axes; the chart's own looks when not given
};

// Returns 0 when every chart was written, 1 when some failed (each reported on standard error).
int RunRender(const RenderRequest& request);

// A file name for a security that stays inside its directory whatever the symbol holds: the row
// (1-based, with leading zeros to at least three digits and as many as the table's `rows` need, so
// the names sort by row), an underscore, and the symbol with every character outside
// A-Z a-z 0-9 . - _ replaced by '_'.
QString ChartFileName(int row, const QString& symbol, const QString& extension, int rows = 999);
