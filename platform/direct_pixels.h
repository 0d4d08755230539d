#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QRgb>
#include <cstddef>
#include <optional>

class QPainter;

// Solid rectangles written straight into the pixels of the image a painter paints on.
//
// The raster engine fills a rectangle a pixel row at a time through a chain of calls that costs
// far more than the row's pixels when the row is one pixel wide, and a chart is mostly one-pixel
// lines: the bars' ranges, wicks and volumes. Where writing the pixels ourselves gives exactly
// what the painter would paint (the raster engine on a 32-bit image, the painter moved by whole
// pixels and not scaled, opaque, drawing over what is there, clipped to at most one rectangle)
// a surface may fill rectangles here instead, between its painter's own calls.
class DirectPixels {
public:
    // The painter's pixels, or none where the painter would paint them differently.
    static std::optional<DirectPixels> Of(const QPainter& painter);

    // Fills the pixels from (left, top) up to but not including (right, bottom), in the painter's
    // coordinates, with the opaque colour `rgb`, within the clip.
    void Fill(int left, int top, int right, int bottom, QRgb rgb) const;
    // The same for `rect` where its edges are whole pixels; false, painting nothing, where they
    // are not (the painter rounds the edges of fractional ones its own way).
    bool FillRect(const QRectF& rect, QRgb rgb) const;

    // The one-pixel line of a solid pen from `from` to `to` (the painter's coordinates), stepped
    // along its longer axis exactly as the raster engine steps an aliased line of a cosmetic pen
    // of that width; false, painting nothing, where an end lies off the image, where the engine
    // would cut the line before stepping it.
    enum class Ends { kSquare, kFlat };
    bool Line(QPointF from, QPointF to, QRgb rgb, Ends ends = Ends::kSquare) const;

private:
    DirectPixels(unsigned char* bits, std::ptrdiff_t stride, QPoint offset, QRect clip, QRect image)
        : m_bits(bits), m_stride(stride), m_offset(offset), m_clip(clip), m_image(image) {}

    void Put(int x, int y, QRgb pixel) const;

    unsigned char* m_bits;
    std::ptrdiff_t m_stride;  // bytes from a row to the next
    QPoint m_offset;          // the painter's origin on the image
    QRect m_clip;             // the pixels the painter may paint, on the image
    QRect m_image;            // the whole image
};
