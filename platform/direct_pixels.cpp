#include "platform/direct_pixels.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A row of `count` pixels of one value, four at a time where the processor can (the compiler
// leaves the plain loop a pixel at a time).
void FillRow(QRgb* row, int count, QRgb pixel) {
    int k = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
    for (; k + 4 <= count; k += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + k), four);
    }
#endif
    for (; k < count; ++k) {
        row[k] = pixel;
    }
}

bool IsWhole(double value) {
    return value == std::floor(value) && std::fabs(value) < 1e6;
}

// Where `region` (in image pixels) is at most one rectangle, narrows `clip` to it.
bool NarrowTo(const QRegion& region, QRect& clip) {
    if (region.rectCount() > 1) {
        return false;
    }
    clip &= region.boundingRect();
    return true;
}

}  // namespace

std::optional<DirectPixels> DirectPixels::Of(const QPainter& painter) {
    QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || !painter.isActive() || engine->type() != QPaintEngine::Raster) {
        return std::nullopt;
    }
    // A widget paints through its window's backing store: the engine's device is that image.
    QPaintDevice* device = engine->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) {
        return std::nullopt;
    }
    auto* image = static_cast<QImage*>(device);
    switch (image->format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
            break;  // an opaque colour is 0xffRRGGBB in each
        default:
            return std::nullopt;
    }
    if (painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        return std::nullopt;
    }
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || !IsWhole(transform.dx()) ||
        !IsWhole(transform.dy())) {
        return std::nullopt;
    }
    const QPoint offset(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    QRect clip = image->rect();
    // The part of the window being painted, in image pixels; empty where nothing limits it.
    const QRegion system = engine->systemClip();
    if (!system.isEmpty() && !NarrowTo(system, clip)) {
        return std::nullopt;
    }
    if (painter.hasClipping() && !NarrowTo(painter.clipRegion().translated(offset), clip)) {
        return std::nullopt;
    }
    // Not bits(): that would detach the image from the one the engine paints on.
    auto* bits = const_cast<unsigned char*>(image->constBits());
    return DirectPixels(bits, image->bytesPerLine(), offset, clip, image->rect());
}

bool DirectPixels::FillRect(const QRectF& rect, QRgb rgb) const {
    const double edges[] = {rect.left(), rect.top(), rect.right(), rect.bottom()};
    for (const double edge : edges) {
        if (!IsWhole(edge)) {
            return false;
        }
    }
    Fill(static_cast<int>(edges[0]), static_cast<int>(edges[1]), static_cast<int>(edges[2]),
         static_cast<int>(edges[3]), rgb);
    return true;
}

void DirectPixels::Fill(int left, int top, int right, int bottom, QRgb rgb) const {
    const int x0 = std::max(left + m_offset.x(), m_clip.left());
    const int x1 = std::min(right + m_offset.x(), m_clip.right() + 1);
    const int y0 = std::max(top + m_offset.y(), m_clip.top());
    const int y1 = std::min(bottom + m_offset.y(), m_clip.bottom() + 1);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    const QRgb pixel = rgb | 0xff000000u;
    unsigned char* row = m_bits + static_cast<std::ptrdiff_t>(y0) * m_stride;
    if (x1 - x0 == 1) {
        row += static_cast<std::ptrdiff_t>(x0) * 4;
        for (int y = y0; y < y1; ++y, row += m_stride) {
            *reinterpret_cast<QRgb*>(row) = pixel;
        }
        return;
    }
    for (int y = y0; y < y1; ++y, row += m_stride) {
        FillRow(reinterpret_cast<QRgb*>(row) + x0, x1 - x0, pixel);
    }
}

void DirectPixels::Put(int x, int y, QRgb pixel) const {
    if (m_clip.contains(x, y)) {
        reinterpret_cast<QRgb*>(m_bits + static_cast<std::ptrdiff_t>(y) * m_stride)[x] = pixel;
    }
}

// The engine works in 26.6 fixed point along the major axis and 16.16 across it. A square end
// reaches half a pixel beyond its end point, a flat one stops there; the first row (or column) is
// the one whose centre the line reaches, the cross position there taken at the row's centre
// (rounded toward the line's direction) and stepped by the slope, truncated, from row to row.
bool DirectPixels::Line(QPointF from, QPointF to, QRgb rgb, Ends ends) const {
    const QRgb pixel = rgb | 0xff000000u;
    if (from == to) {
        // The engine paints a line without length as the point it is (as nearly equal as
        // QPointF compares).
        from += m_offset;
        Put(qRound(from.x()), qRound(from.y()), pixel);
        return true;
    }
    from += m_offset;
    to += m_offset;
    // The engine cuts a line at a pixel beyond the image's edges, which moves its steps.
    const QRectF uncut = QRectF(m_image).adjusted(-1, -1, 1, 1);
    if (from.x() < uncut.left() || from.x() > uncut.right() || from.y() < uncut.top() ||
        from.y() > uncut.bottom() || to.x() < uncut.left() || to.x() > uncut.right() ||
        to.y() < uncut.top() || to.y() > uncut.bottom()) {
        return false;
    }
    const auto fixed = [](double value) { return static_cast<long long>(value * 64.0); };
    const bool steep =
        std::llabs(fixed(to.x()) - fixed(from.x())) < std::llabs(fixed(to.y()) - fixed(from.y()));
    // Along: the major axis; across: the other.
    long long along1 = fixed(steep ? from.y() : from.x());
    long long across1 = fixed(steep ? from.x() : from.y());
    long long along2 = fixed(steep ? to.y() : to.x());
    long long across2 = fixed(steep ? to.x() : to.y());
    if (along1 == along2) {
        return true;  // no length: nothing painted
    }
    if (along1 > along2) {
        std::swap(along1, along2);
        std::swap(across1, across2);
    }
    const long long step = (across2 - across1) * 65536 / (along2 - along1);
    long long across = across1 * 1024;
    if (ends == Ends::kSquare) {
        across -= step >> 1;
        along1 -= 32;
        along2 += 32;
    }
    const long long first = (along1 + 32) >> 6, end = (along2 + 32) >> 6;
    const long long round = step > 0 ? 32 : 0;
    across += ((first * 64 + round - along1) * step) >> 6;
    // The steps outside the clip along the line are skipped at once (the position moves by the
    // same sum as step by step); across it each pixel is tested.
    const long long alongLow = steep ? m_clip.top() : m_clip.left();
    const long long alongHigh = steep ? m_clip.bottom() : m_clip.right();
    const int crossLow = steep ? m_clip.left() : m_clip.top();
    const int crossHigh = steep ? m_clip.right() : m_clip.bottom();
    long long along = first;
    if (along < alongLow) {
        across += (alongLow - along) * step;
        along = alongLow;
    }
    const long long last = std::min(end - 1, alongHigh);
    // Bytes from a pixel to the next along the line and across it.
    const std::ptrdiff_t alongBytes = steep ? m_stride : 4;
    const std::ptrdiff_t crossBytes = steep ? 4 : m_stride;
    unsigned char* const origin = m_bits + static_cast<std::ptrdiff_t>(along) * alongBytes;
    for (std::ptrdiff_t k = 0; along <= last; ++along, ++k, across += step) {
        const int cross = static_cast<int>(across >> 16);
        if (cross >= crossLow && cross <= crossHigh) {
            *reinterpret_cast<QRgb*>(origin + k * alongBytes + cross * crossBytes) = pixel;
        }
    }
    return true;
}
