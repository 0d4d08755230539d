#pragma once

#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class QPainter;

// Charts written to files: the formats a file name or a --format word can ask for, and one
// writer for all of them (the command line's --render and the window's Export Chart).
enum class ChartFormat { kPng, kPdf, kSvg, kJpeg, kBmp };

// The format a file name asks for by its extension, in any letter case: .png, .pdf, .svg, .jpg or
// .jpeg, .bmp; nothing for any other name.
std::optional<ChartFormat> ChartFormatOfPath(const QString& path);
// The format a word names: png, pdf, svg, jpg (or jpeg), bmp, in any letter case.
std::optional<ChartFormat> ChartFormatNamed(const QString& word);
// The extension files of the format get, without the dot: "png", "pdf", "svg", "jpg", "bmp".
QString ChartFormatExtension(ChartFormat format);
// What a refusal says of the names that are understood.
inline constexpr const char* kChartFormatChoices = ".png, .pdf, .svg, .jpg, .jpeg or .bmp";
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
