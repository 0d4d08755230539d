// The PNG files charts are written as: exact colours whether the picture takes a palette or not,
// and a deflate stream any inflater reads.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <random>
#include <vector>

#include "codec/png_encoder.h"
#include "codec/run_length_deflate.h"

namespace {

// Inflates with Qt's zlib: qUncompress wants the expected size in four bytes first.
QByteArray Inflate(const std::vector<unsigned char>& stream, std::size_t size) {
    QByteArray framed;
    for (int shift = 24; shift >= 0; shift -= 8)
        framed.append(static_cast<char>((size >> shift) & 0xFF));
    framed.append(reinterpret_cast<const char*>(stream.data()),
                  static_cast<qsizetype>(stream.size()));
    return qUncompress(framed);
}

// Runs of every length around deflate's limits, rows like the row above, bytes no repeat helps
// with, and the smallest inputs.
TEST(RunLengthDeflateTest, EveryInputInflatesToItself) {
    std::mt19937 random(7);
    struct Case {
        const char* what;
        std::vector<unsigned char> data;
        int pixelSize, rowSize;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, 1, 0});
    cases.push_back({"one byte", {42}, 1, 0});
    cases.push_back({"two bytes", {42, 42}, 3, 0});
    for (int length : {3, 4, 257, 258, 259, 260, 516, 100000}) {
        cases.push_back(
            {"run", std::vector<unsigned char>(static_cast<std::size_t>(length), 9), 1, 0});
    }
    std::vector<unsigned char> noise(70000);
    for (unsigned char& byte : noise)
        byte = static_cast<unsigned char>(random());
    cases.push_back({"noise", noise, 3, 3001});
    // Rows of 3001 bytes (a filter byte and 1000 RGB pixels), each like the row above but for a
    // few pixels, over runs of black.
    std::vector<unsigned char> rows;
    for (int y = 0; y < 40; ++y) {
        std::vector<unsigned char> row(3001, 0);
        for (int k = 0; k < 5; ++k)
            row[1 + random() % 3000] = static_cast<unsigned char>(random());
        rows.insert(rows.end(), row.begin(), row.end());
    }
    cases.push_back({"rows", rows, 3, 3001});
    cases.push_back({"rows beyond the window", rows, 3, 40000});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::vector<unsigned char> stream;
        RunLengthDeflate(test.data.data(), test.data.size(), test.pixelSize, test.rowSize, stream);
        const QByteArray back = Inflate(stream, test.data.size());
        ASSERT_EQ(static_cast<std::size_t>(back.size()), test.data.size());
        EXPECT_TRUE(std::equal(test.data.begin(), test.data.end(),
                               reinterpret_cast<const unsigned char*>(back.constData())));
    }
    // Long runs cost a few bits per 258 bytes.
    std::vector<unsigned char> stream;
    RunLengthDeflate(rows.data(), rows.size(), 3, 3001, stream);
    EXPECT_LT(stream.size(), rows.size() / 20);
}

// The PNG's colour type, from its header.
int ColourType(const QByteArray& png) {
    return png.size() > 25 ? static_cast<unsigned char>(png[25]) : -1;
}

TEST(PngEncoderTest, FewColoursTakeAPaletteManyDoNotAndBothDecodeExactly) {
    // A chart's handful of colours, with smoothed text.
    QImage chart(320, 200, QImage::Format_RGB32);
    chart.fill(Qt::black);
    {
        QPainter painter(&chart);
        painter.setPen(Qt::green);
        for (int x = 10; x < 300; x += 4)
            painter.drawLine(x, 20 + x % 50, x, 150);
        painter.setPen(Qt::cyan);
        painter.drawText(QPoint(20, 180), QStringLiteral("ACME 1234.50"));
    }
    // A gradient of 320 x 200 different colours.
    QImage gradient(320, 200, QImage::Format_RGB32);
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgb(x % 256, y, (x * 7 + y) % 256));

    for (const auto& [image, colourType] : {std::pair{chart, 3}, std::pair{gradient, 2}}) {
        const QByteArray png = EncodeChartPng(image);
        EXPECT_EQ(ColourType(png), colourType);
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(png, "PNG"));
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), image);
    }
    EXPECT_TRUE(EncodeChartPng(QImage()).isEmpty());
    EXPECT_TRUE(EncodeChartPng(QImage(10, 10, QImage::Format_Indexed8)).isEmpty());
}

}  // namespace
