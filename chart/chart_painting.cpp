#include "chart/chart_painting.h"

#include <QPainter>

#include "chart/bars.h"
#include "platform/painter_device_context.h"

void PaintChart(QPainter& painter, CBars& bars, QSize layout, QSize target, bool printing) {
    PainterDeviceContext dc(painter);
    bars.DrawChart(dc, {0, 0, target.width(), target.height()}, printing,
                   Size{layout.width(), layout.height()});
}
