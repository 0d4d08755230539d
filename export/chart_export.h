#pragma once

#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <span>
#include <string>

class QPainter;

// Charts written to files: the formats a file name or a --format word can ask for, and one
// writer for all of them (the command line's --render and the window's Export Chart).
enum class ChartFormat { kPng, kPdf, kSvg, kJpeg, kBmp };

// The words of a chart format: the one the command line's --format takes and the files of the
// format end in, another a file name may end in, and how Export Chart's list offers it.
struct ChartFormatWords {
    ChartFormat value;
    const char* word;           // "jpg": --format's word and the files' extension
    const char* otherWord;      // "jpeg": a name may end in it too; "" for none
    const char* pictureFilter;  // Export Chart's "JPEG picture"; "" where it is not offered
    const char* note = "";      // what the usage text says of it: "default"
};
// The formats, in the order the usage text and Export Chart list them.
std::span<const ChartFormatWords> ChartFormatTable();

// The format a file name asks for by its extension, in any letter case; nothing for any other
// name.
std::optional<ChartFormat> ChartFormatOfPath(const QString& path);
// The format a word or its other word names, in any letter case.
std::optional<ChartFormat> ChartFormatNamed(const QString& word);
// The extension files of the format get, without the dot: "png", "pdf", "svg", "jpg", "bmp".
QString ChartFormatExtension(ChartFormat format);
// The extensions a chart file name may end in, as a refusal lists them: ".png, .pdf, .svg, .jpg,
// .jpeg or .bmp"; with `othersInParentheses`, as the usage text does: "... .jpg (.jpeg) or .bmp".
std::string ChartFormatExtensions(bool othersInParentheses = false);
// The refusal of a chart file name of no format, as the command line and Export Chart say it:
// "cannot write chart.gif: the file name must end in .png, ...".
QString ChartNameRefusal(const QString& path);

// Draws a chart onto a painter whose device is `target` pixels (or points) in size.
using ChartPainter = std::function<void(QPainter& painter, QSize target)>;

// How a chart file is written. Either way a file replaces an earlier one of its name only once it
// is complete, so a failure leaves that one as it was; a single export also waits until the file
// is on the disk, a batch (whose charts can be drawn again) does not.
enum class ChartFileWrite { kReplaceWhenComplete, kInBatch };

// Writes the chart `paint` draws, laid out on `size`, into `path` as `format`: pictures of `size`
// pixels (PNG of exactly the colours drawn, JPEG at quality 90, BMP), an SVG of `size` whose text
// stays text, a one-page PDF of `size` points. False when the file cannot be written, with
// `error` saying why ("cannot write /x/a.pdf: No space left on device").
bool WriteChartFile(const QString& path, ChartFormat format, QSize size, const ChartPainter& paint,
                    ChartFileWrite write = ChartFileWrite::kReplaceWhenComplete,
                    QString* error = nullptr);
