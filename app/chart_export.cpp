/*
 * Writes a chart to a file in one of five formats, chosen from a word or a file name's extension.
 * A ChartPainter callback draws the chart on a QPainter at a given size. For PNG, JPEG and BMP it
 * paints onto a white RGB32 image that is then encoded to bytes; for PDF and SVG it paints
 * straight into the open file. WriteChartFile either rewrites the path in place and removes the
 * file on failure, or goes through QSaveFile so the old file stays until the new one is committed.
 */
#include "app/chart_export.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <array>

#include "codec/png_encoder.h"

namespace {

struct FormatName {
    const char* word;
    ChartFormat format;
};

// Both "jpg" and "jpeg" give kJpeg, while ChartFormatExtension gives back "jpg" for it.
constexpr std::array<FormatName, 6> kFormatNames = {{{"png", ChartFormat::kPng},
                                                     {"pdf", ChartFormat::kPdf},
                                                     {"svg", ChartFormat::kSvg},
                                                     {"jpg", ChartFormat::kJpeg},
                                                     {"jpeg", ChartFormat::kJpeg},
                                                     {"bmp", ChartFormat::kBmp}}};

constexpr int kJpegQuality = 90;

// The picture formats: painted on an image of `size`, then encoded.
QByteArray EncodePicture(ChartFormat format, QSize size, const ChartPainter& paint) {
    QImage image(size, QImage::Format_RGB32);
    // A null image, for example one too large to allocate, gives an empty array, which
    // WriteChartInto treats as failure.
    if (image.isNull()) {
        return {};
    }
    // RGB32 has no alpha channel, so this white fill is the background the chart is painted over.
    image.fill(Qt::white);
    {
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
    // An empty array reports a failed encode, because callers test only for emptiness.
    return written ? bytes : QByteArray();
}

// The vector formats paint straight into the file being saved.
bool PaintPdf(QFileDevice& file, QSize size, const ChartPainter& paint) {
    QPdfWriter writer(&file);
    // The page is sized in points with ExactMatch so that Qt does not snap it to a standard paper
    // size, and with zero margins the drawing fills the page.
    writer.setPageSize(QPageSize(QSizeF(size), QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QStringLiteral("Grafton"));
    writer.setTitle(QFileInfo(file.fileName()).completeBaseName());
    QPainter painter;
    if (!painter.begin(&writer)) {
        return false;
    }
    // The painter is given the writer's width and height in device units, which follow the
    // writer's resolution rather than `size` in points.
    paint(painter, QSize(writer.width(), writer.height()));
    return painter.end();
}

bool PaintSvg(QFileDevice& file, QSize size, const ChartPainter& paint) {
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    // At 96 dots an inch the size in millimetres is `size` CSS pixels: a browser shows the
    // drawing at the size of the chart.
    generator.setResolution(96);
    generator.setSize(size);
    // The view box matches `size`, so painter coordinates map one to one onto the drawing.
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(QFileInfo(file.fileName()).completeBaseName());
    generator.setDescription(QStringLiteral("A chart drawn by Grafton"));
    QPainter painter;
    if (!painter.begin(&generator)) {
        return false;
    }
    paint(painter, size);
    return painter.end();
}

}  // namespace

// The first case-insensitive match in the table wins; an unknown or empty word gives nullopt.
std::optional<ChartFormat> ChartFormatNamed(const QString& word) {
    for (const FormatName& name : kFormatNames) {
        if (word.compare(QLatin1String(name.word), Qt::CaseInsensitive) == 0) {
            return name.format;
        }
    }
    return std::nullopt;
}

std::optional<ChartFormat> ChartFormatOfPath(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // This check returns nullopt when there is no dot, or when the only dot leads the name, as in
    // ".png". For example, "Chart.PNG" gives "PNG" and so kPng, and "a.tar.svg" gives "svg".
    if (dot <= 0) {
        return std::nullopt;
    }
    return ChartFormatNamed(name.mid(dot + 1));
}

QString ChartNameRefusal(const QString& path) {
    return QStringLiteral("cannot write %1: the file name must end in %2")
        .arg(path, QLatin1String(kChartFormatChoices));
}

QString ChartFormatExtension(ChartFormat format) {
    switch (format) {
        case ChartFormat::kPng:
            return QStringLiteral("png");
        case ChartFormat::kPdf:
            return QStringLiteral("pdf");
        case ChartFormat::kSvg:
            return QStringLiteral("svg");
        case ChartFormat::kJpeg:
            return QStringLiteral("jpg");
        case ChartFormat::kBmp:
            return QStringLiteral("bmp");
    }
    // This is reached only for a value outside the enumerators, since the switch has no default.
    return QString();
}

// Draws the chart into an open file; false when it could not be drawn or written in full.
bool WriteChartInto(QFileDevice& file, ChartFormat format, QSize size, const ChartPainter& paint) {
    if (format == ChartFormat::kPdf) {
        return PaintPdf(file, size, paint);
    }
    if (format == ChartFormat::kSvg) {
        return PaintSvg(file, size, paint);
    }
    const QByteArray bytes = EncodePicture(format, size, paint);
    // The encoded bytes must be written in full; a short write counts as failure.
    return !bytes.isEmpty() && file.write(bytes) == bytes.size();
}

bool WriteChartFile(const QString& path, ChartFormat format, QSize size, const ChartPainter& paint,
                    ChartFileWrite write) {
    // An empty size, meaning zero or negative width or height, writes nothing and leaves any
    // existing file untouched.
    if (size.isEmpty()) {
        return false;
    }
    if (write == ChartFileWrite::kInPlace) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return false;
        }
        // The file was already truncated on open, so a failure here deletes the partial file and
        // the old contents are lost.
        if (!WriteChartInto(file, format, size, paint) || !file.flush()) {
            file.close();
            file.remove();
            return false;
        }
        return true;
    }
    // QSaveFile writes to a temporary file and replaces `path` only on commit; cancelWriting
    // throws the partial output away.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (!WriteChartInto(file, format, size, paint)) {
        file.cancelWriting();
        return false;
    }
    // commit also reports errors that happened during writing.
    return file.commit();
}
