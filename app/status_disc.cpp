/*
 * Computes the status bar's position text and paints its disc. PaintStatusDisc fills a navy
 * ellipse. When rows exist, it adds a yellow pie that reaches DiscAngle degrees clockwise from
 * twelve o'clock and draws that slice's arc in yellow. Then it selects back the brush and pen that
 * were in the device context.
 */
#include "app/status_disc.h"

#include <cmath>
#include <cstdio>

#include "platform/device_context.h"
#include "res/command_table.h"

std::string PositionText(int current, int count) {
    if (count == 0) {
        return kNoSymbolsText;
    }
    char text[48];
    std::snprintf(text, sizeof text, "Symbol %d of %d", current + 1, count);
    return text;
}

// Row 5 of 11 gives 5 × 360 / 10 = 180 degrees, and the last row gives a full 360.
double DiscAngle(int current, int count) {
    if (count < 2) {
        return 0.0;  // one row: no slice, and no division by zero
    }
    return static_cast<double>(current) * 360.0 / static_cast<double>(count - 1);
}

// With 10 rows, rows 0 to 4 get a yellow outline.
bool DiscOutlineIsYellow(int current, int count) {
    return current < count / 2;
}

// With 100 rows the slice appears from row 3 (100 / 50 = 2); with fewer than 50 rows it appears
// from row 1.
bool DiscShowsSlice(int current, int count) {
    return current > count / 50;
}

Point EllipsePoint(const Rect& rect, double theta) {
    // The sine is negated because device y grows downward.
    const double radians = theta * 3.1415926535 / 180.0;
    const int w = rect.Width();
    const int h = rect.Height();
    const int centreX = rect.left + w / 2;
    const int centreY = rect.top + h / 2;
    return {centreX + static_cast<int>(w * std::cos(radians) / 2.0),
            centreY + static_cast<int>(h * -std::sin(radians)) / 2};
}

void PaintStatusDisc(DeviceContext& dc, const Rect& rect, int current, int count) {
    const Brush navyBrush{kDiscNavy};
    const Pen navyPen{PS_SOLID, 0, kDiscNavy};
    const Brush* previousBrush = dc.SelectObject(&navyBrush);
    const Pen* previousPen = dc.SelectObject(&navyPen);
    dc.Ellipse(rect.left, rect.top, rect.right, rect.bottom);

    const Brush yellowBrush{kDiscYellow};
    const Pen yellowPen{PS_SOLID, 0, kDiscYellow};
    dc.SelectObject(&yellowBrush);
    if (count > 0) {
        const double angle = DiscAngle(current, count);
        if (DiscOutlineIsYellow(current, count)) {
            dc.SelectObject(&yellowPen);
        }
        // The pie runs between the point angle degrees clockwise of twelve o'clock and twelve
        // o'clock itself.
        const Point from = EllipsePoint(rect, 90.0 - angle);
        const Point to = EllipsePoint(rect, 90.0);
        if (DiscShowsSlice(current, count)) {
            dc.Pie(rect.left, rect.top, rect.right, rect.bottom, from.x, from.y, to.x, to.y);
            // The arc is redrawn with the yellow pen, so the curved edge is yellow even when the
            // pie's outline was navy.
            dc.SelectObject(&yellowPen);
            dc.Arc(rect.left, rect.top, rect.right, rect.bottom, from.x, from.y, to.x, to.y);
        }
    }
    dc.SelectObject(previousBrush);
    dc.SelectObject(previousPen);
}
