/*
 * Saves a chart as PNG, PDF, SVG, JPEG or BMP, the format found from the table by a word or a file
 * extension. WriteChartFile opens a SafeFileWriter on the path, and WriteChartInto either paints
 * PDF and SVG straight into its device or paints an image and writes its encoded bytes; the file
 * is then committed, or cancelled when drawing failed. A ChartPainter callback does all the
 * drawing, given a QPainter and the size to fill.
 */
#include "export/chart_export.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <vector>

#include "codec/png_encoder.h"
#include "platform/safe_file.h"
#include "quotes/word_table.h"

namespace {

// Each row: the format, its extension, another accepted extension ("" for none), a description
// and, for PNG, an extra word. ChartFormatNamed matches both extensions, so ".jpeg" reads as JPEG,
// while ChartFormatExtension gives only the first.
constexpr ChartFormatWords kChartFormats[] = {
    {ChartFormat::kPng, "png", "", "PNG picture", "default"},
    {ChartFormat::kPdf, "pdf", "", "PDF document"},
    {ChartFormat::kSvg, "svg", "", "SVG drawing"},
    {ChartFormat::kJpeg, "jpg", "jpeg", "JPEG picture"},
    {ChartFormat::kBmp, "bmp", "", ""},
};

constexpr int kJpegQuality = 90;

// The picture formats: painted on an image of `size`, then encoded.
QByteArray EncodePicture(ChartFormat format, QSize size, const ChartPainter& paint) {
    QImage image(size, QImage::Format_RGB32);
    // A null image, such as one too large to allocate, gives empty bytes, which WriteChartInto
    // treats as failure.
    if (image.isNull()) {
        return {};
    }
    // RGB32 has no transparency, so the background is filled before painting.
    image.fill(Qt::white);
    {
        // The painter's scope ends here so painting is finished before the image is encoded.
        QPainter painter(&image);
        paint(painter, size);
    }
    if (format == ChartFormat::kPng) {
        return EncodeChartPng(image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool written = format == ChartFormat::kJpeg ? image.save(&buffer, "JPEG", kJpegQuality)
                                                      : image.save(&buffer, "BMP");
    return written ? bytes : QByteArray();
}

// The vector formats paint straight into the file being saved.
bool PaintPdf(QIODevice& file, const QString& title, QSize size, const ChartPainter& paint) {
    QPdfWriter writer(&file);
    // Page size in points equal to `size`, with ExactMatch so it is not replaced by a standard
    // page; with zero margins the chart fills the page.
    writer.setPageSize(QPageSize(QSizeF(size), QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QStringLiteral("Grafton"));
    writer.setTitle(title);
    QPainter painter;
    if (!painter.begin(&writer)) {
        return false;
    }
    // The painter gets the writer's own width and height, which follow its resolution rather than
    // the page size in points.
    paint(painter, QSize(writer.width(), writer.height()));
    // end() reports whether the page was finished, which becomes the result.
    return painter.end();
}

bool PaintSvg(QIODevice& file, const QString& title, QSize size, const ChartPainter& paint) {
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    // At 96 dots an inch the size in millimetres is `size` CSS pixels: a browser shows the
    // drawing at the size of the chart.
    generator.setResolution(96);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(title);
    generator.setDescription(QStringLiteral("A chart drawn by Grafton"));
    QPainter painter;
    if (!painter.begin(&generator)) {
        return false;
    }
    paint(painter, size);
    return painter.end();
}

}  // namespace

std::span<const ChartFormatWords> ChartFormatTable() {
    return kChartFormats;
}

std::optional<ChartFormat> ChartFormatNamed(const QString& word) {
    const std::string text = word.toStdString();
    for (const auto member : {&ChartFormatWords::word, &ChartFormatWords::otherWord}) {
        // The main word is tried before the other; the check that the matched word is not empty
        // stops the empty other words from matching an empty query: "jpeg" fails the first pass
        // and matches JPEG's other word.
        if (const ChartFormatWords* row = FindWord(ChartFormatTable(), text, member);
            row != nullptr && *(row->*member) != '\0') {
            return row->value;
        }
    }
    return std::nullopt;
}

std::optional<ChartFormat> ChartFormatOfPath(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // No dot, or a name like ".png" whose only dot is its first character, has no extension to
    // read.
    if (dot <= 0) {
        return std::nullopt;
    }
    return ChartFormatNamed(name.mid(dot + 1));
}

std::string ChartFormatExtensions(bool othersInParentheses) {
    std::vector<std::string> extensions;
    for (const ChartFormatWords& row : ChartFormatTable()) {
        extensions.push_back(std::string(".") + row.word);
        if (*row.otherWord != '\0') {
            const std::string other = std::string(".") + row.otherWord;
            // With parentheses the JPEG entry is ".jpg (.jpeg)"; without, ".jpeg" is listed as an
            // entry of its own.
            if (othersInParentheses) {
                extensions.back() += " (" + other + ")";
            } else {
                extensions.push_back(other);
            }
        }
    }
    return JoinWords(extensions);
}

QString ChartNameRefusal(const QString& path) {
    return QStringLiteral("cannot write %1: the file name must end in %2")
        .arg(path, QString::fromStdString(ChartFormatExtensions()));
}

QString ChartFormatExtension(ChartFormat format) {
    const ChartFormatWords* row = FindValue(ChartFormatTable(), format);
    return row != nullptr ? QLatin1String(row->word) : QString();
}

// Draws the chart into an open file titled `title`; false when it could not be drawn.
bool WriteChartInto(QIODevice& file, const QString& title, ChartFormat format, QSize size,
                    const ChartPainter& paint) {
    if (format == ChartFormat::kPdf) {
        return PaintPdf(file, title, size, paint);
    }
    if (format == ChartFormat::kSvg) {
        return PaintSvg(file, title, size, paint);
    }
    const QByteArray bytes = EncodePicture(format, size, paint);
    return !bytes.isEmpty() && file.write(bytes) == bytes.size();
}

bool WriteChartFile(const QString& path, ChartFormat format, QSize size, const ChartPainter& paint,
                    ChartFileWrite write, QString* error) {
    // Batch writes skip syncing to disk; single writes sync before they are committed.
    SafeFileWriter file(path, write == ChartFileWrite::kInBatch
                                  ? SafeFileWriter::Durability::kNoSync
                                  : SafeFileWriter::Durability::kSyncToDisk);
    QString problem;
    // An empty size is refused before the file is opened or drawn into.
    if (size.isEmpty()) {
        problem = QStringLiteral("cannot write %1: the chart has no size")
                      .arg(QDir::toNativeSeparators(path));
    } else if (!file.Open()) {
        problem = file.Error();
    } else if (!WriteChartInto(file.Device(), QFileInfo(path).completeBaseName(), format, size,
                               paint) &&
               !file.WriteFailed()) {
        // Cancelled only when drawing failed on its own; a failed write instead reaches Commit,
        // whose error gives the reason.
        file.Cancel();
        problem = QStringLiteral("cannot write %1: the chart could not be drawn")
                      .arg(QDir::toNativeSeparators(path));
    } else if (!file.Commit()) {
        problem = file.Error();  // a write that failed says why
    }
    // `error` may be null; the result is true only when no problem was recorded.
    if (error != nullptr) {
        *error = problem;
    }
    return problem.isEmpty();
}
