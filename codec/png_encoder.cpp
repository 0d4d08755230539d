/*
 * Encodes a 32-bit QImage as PNG. PaletteBuilder tries to map every pixel to one of at most 256
 * colours; when that fails, RgbRows writes the same rows as 24-bit RGB into the same buffer.
 * Either way each row starts with a zero filter byte, and the rows are compressed by
 * RunLengthDeflate with the distances of one pixel and one row. The file is then assembled from
 * the signature and the IHDR, PLTE (when indexed), IDAT and IEND chunks by AppendChunk.
 */
#include "codec/png_encoder.h"

#include "codec/run_length_deflate.h"

// libdeflate for its CRC-32 only: the compression is RunLengthDeflate.
#include <libdeflate.h>

#include <QImage>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char kColourTypeRgb = 2;
constexpr unsigned char kColourTypePalette = 3;
constexpr unsigned char kFilterNone = 0;
constexpr int kPaletteSize = 256;

// Writes the most significant byte first, as PNG stores every length and CRC.
void AppendBigEndian(QByteArray& out, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes, 4);
}

// A chunk: its length, type and data, and the CRC of type and data.
void AppendChunk(QByteArray& out, const char (&type)[5], const unsigned char* data,
                 std::size_t size) {
    AppendBigEndian(out, static_cast<std::uint32_t>(size));
    out.append(type, 4);
    out.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The CRC covers the type and data but not the length; the data step is skipped when empty, as
    // for IEND with its null pointer.
    std::uint32_t crc = libdeflate_crc32(0, type, 4);
    if (size > 0) {
        crc = libdeflate_crc32(crc, data, size);
    }
    AppendBigEndian(out, crc);
}

// The colours of an image mapped to palette indices, found with a small open-addressed table (and
// the previous pixel, which a chart repeats most of the time).
class PaletteBuilder {
public:
    // Fills `indices` (a filter byte, then one index per pixel, for each row); false when the
    // image has more than 256 colours.
    bool Map(const QImage& image, std::vector<unsigned char>& indices) {
        const int width = image.width();
        // One filter byte plus one index per pixel for each row: a 1024 by 768 image needs 768 ×
        // 1025 = 787200 bytes.
        indices.resize(static_cast<std::size_t>(image.height()) * (width + 1));
        unsigned char* out = indices.data();
        // Seeded with the first pixel, which thereby gets index 0, so `previousIndex` is valid
        // before the loop.
        std::uint32_t previous = Rgb(*reinterpret_cast<const QRgb*>(image.constScanLine(0)));
        int previousIndex = IndexOf(previous);
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            *out++ = kFilterNone;
            for (int x = 0; x < width; ++x) {
                const std::uint32_t colour = Rgb(row[x]);
                if (colour != previous) {
                    previous = colour;
                    previousIndex = IndexOf(colour);
                    // Returns mid-image with `indices` partly filled; the caller then overwrites
                    // them with RGB rows.
                    if (previousIndex < 0) {
                        return false;
                    }
                }
                *out++ = static_cast<unsigned char>(previousIndex);
            }
        }
        return true;
    }

    const std::vector<std::uint32_t>& Colours() const { return m_colours; }

private:
    static std::uint32_t Rgb(QRgb pixel) { return pixel & 0xFFFFFFu; }

    // The colour's index, given a new one when it is new; -1 past 256 colours.
    int IndexOf(std::uint32_t colour) {
        // Multiplies by a 32-bit constant, keeps the product's top 10 bits as the slot, then
        // probes linearly. With at most 256 keys in 1024 slots, an empty slot always ends the
        // probe.
        std::size_t slot = (colour * 2654435761u) >> 22 & (kSlots - 1);
        while (m_keys[slot] != kEmpty) {
            if (m_keys[slot] == colour) {
                return m_values[slot];
            }
            slot = (slot + 1) & (kSlots - 1);
        }
        // A 257th distinct colour is refused only after the probe shows it is new; known colours
        // still resolve.
        if (m_colours.size() == kPaletteSize) {
            return -1;
        }
        m_keys[slot] = colour;
        m_values[slot] = static_cast<int>(m_colours.size());
        m_colours.push_back(colour);
        return m_values[slot];
    }

    static constexpr std::size_t kSlots = 1024;           // at most a quarter full
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;  // no RGB colour has alpha bits set
    std::array<std::uint32_t, kSlots> m_keys = [] {
        std::array<std::uint32_t, kSlots> keys;
        keys.fill(kEmpty);
        return keys;
    }();
    std::array<int, kSlots> m_values{};
    std::vector<std::uint32_t> m_colours;
};

// Each row is a filter byte, then red, green and blue for each pixel, so 3 × width + 1 bytes;
// alpha is dropped.
void RgbRows(const QImage& image, std::vector<unsigned char>& rows) {
    const int width = image.width();
    rows.resize(static_cast<std::size_t>(image.height()) * (3 * width + 1));
    unsigned char* out = rows.data();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        *out++ = kFilterNone;
        for (int x = 0; x < width; ++x) {
            *out++ = static_cast<unsigned char>(qRed(row[x]));
            *out++ = static_cast<unsigned char>(qGreen(row[x]));
            *out++ = static_cast<unsigned char>(qBlue(row[x]));
        }
    }
}

}  // namespace

QByteArray EncodeChartPng(const QImage& image) {
    if (image.isNull() ||
        (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)) {
        return {};
    }
    PaletteBuilder palette;
    // thread_local buffers keep their capacity between charts on one thread, and threads encoding
    // at once each have their own.
    thread_local std::vector<unsigned char> rows;
    const bool indexed = palette.Map(image, rows);
    if (!indexed) {
        RgbRows(image, rows);
    }
    const int pixelSize = indexed ? 1 : 3;
    thread_local std::vector<unsigned char> compressed;
    compressed.clear();
    // Reserves an eighth of the raw size plus 1024 bytes; the vector still grows if the data
    // compresses less well.
    compressed.reserve(rows.size() / 8 + 1024);
    // The distances passed are one pixel back and one row back, the row including its filter byte:
    // 1025 for a 1024-wide indexed image.
    RunLengthDeflate(rows.data(), rows.size(), pixelSize, 1 + pixelSize * image.width(),
                     compressed);

    QByteArray out;
    out.reserve(static_cast<qsizetype>(compressed.size()) + 1024);
    out.append(reinterpret_cast<const char*>(kSignature), sizeof kSignature);
    unsigned char header[13];
    const auto width = static_cast<std::uint32_t>(image.width());
    const auto height = static_cast<std::uint32_t>(image.height());
    // Width, then height, each big-endian, fill the first eight header bytes.
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<unsigned char>(width >> (24 - 8 * i));
        header[4 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
    }
    header[8] = 8;  // bits per sample or index
    header[9] = indexed ? kColourTypePalette : kColourTypeRgb;
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filtering, one filter type per row
    header[12] = 0;  // not interlaced
    AppendChunk(out, "IHDR", header, sizeof header);
    if (indexed) {
        std::vector<unsigned char> entries;
        // Three bytes per palette entry in index order, so PLTE's length is three times the colour
        // count.
        for (const std::uint32_t colour : palette.Colours()) {
            entries.push_back(static_cast<unsigned char>(colour >> 16));
            entries.push_back(static_cast<unsigned char>(colour >> 8));
            entries.push_back(static_cast<unsigned char>(colour));
        }
        AppendChunk(out, "PLTE", entries.data(), entries.size());
    }
    AppendChunk(out, "IDAT", compressed.data(), compressed.size());
    AppendChunk(out, "IEND", nullptr, 0);
    return out;
}
