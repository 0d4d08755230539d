#include "view/crosshair.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "chart/bar_description.h"
#include "chart/chart_colors.h"
#include "chart/chart_layout.h"
#include "quotes/dates.h"

namespace {

QColor ElementColor(const ChartPicture& picture, ChartColorIndex element) {
    const ColorRef color = PaletteColor(picture.colors[static_cast<std::size_t>(element)]);
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

QString FullDate(const ChartPicture& picture, int bar) {
    int year, month, day;
    SplitDate(picture.series->date[bar], year, month, day);
    QString text = QStringLiteral("%1-%2-%3")
                       .arg(year == 0 ? 0 : year + 1900, 4, 10, QLatin1Char('0'))
                       .arg(month, 2, 10, QLatin1Char('0'))
                       .arg(day, 2, 10, QLatin1Char('0'));
    if (picture.intraday) {
        int hours, minutes, seconds;
        SplitTime(picture.series->time[bar], hours, minutes, seconds);
        text += QStringLiteral(" %1:%2")
                    .arg(hours, 2, 10, QLatin1Char('0'))
                    .arg(minutes, 2, 10, QLatin1Char('0'));
    }
    return text;
}

}  // namespace

Crosshair LocateCrosshair(const ChartPicture& picture, QSize layout, QSize target, QPoint mouse) {
    Crosshair crosshair;
    if (picture.series == nullptr || layout.isEmpty() || target.isEmpty()) {
        return crosshair;
    }
    const ChartLayout chart =
        ComputeChartLayout(layout.width(), layout.height(), picture.options.barSpace,
                           picture.series->rowCount, picture.options.showVolume != 0);
    if (!chart.HasBars()) {
        return crosshair;
    }
    // Logical units to view pixels: x stretched, y growing upward from the bottom edge.
    const double sx = static_cast<double>(target.width()) / layout.width();
    const double sy = static_cast<double>(target.height()) / layout.height();
    auto viewX = [sx](double x) { return static_cast<int>(std::lround(x * sx)); };
    auto viewY = [&](double y) { return static_cast<int>(std::lround(target.height() - y * sy)); };
    crosshair.left = viewX(ChartGeometry::kInset);
    crosshair.right = viewX(chart.AxisX());
    crosshair.bottom = viewY(ChartGeometry::kInset);
    crosshair.top = viewY(layout.height() - ChartGeometry::kAxisTop);
    crosshair.labelX = viewX(chart.LabelX());
    if (mouse.y() >= crosshair.top && mouse.y() <= crosshair.bottom) {
        crosshair.y = mouse.y();
    }
    const int bar =
        BarIndexAtViewX(picture, mouse.x(), target.width(), layout.width(), layout.height());
    if (bar >= 0) {
        crosshair.barX = viewX(chart.BarX(bar));
        crosshair.date = FullDate(picture, bar);
    }
    // The price at the mouse, within the price area, from the same range the bars are drawn in.
    const ChartRange range =
        FindChartRange(ColumnsOf(*picture.series, picture.hasHighLow, picture.hasVolume), chart,
                       picture.options.hideBadData != 0);
    const double level = (target.height() - (mouse.y() + 0.5)) / sy;  // logical y of the pixel
    const double base = chart.PriceLevel(0);
    if (crosshair.y >= 0 && range.hasBars && level >= base && level <= base + chart.priceHeight &&
        chart.priceHeight > 0) {
        const double price = range.minLow + (level - base) / chart.priceHeight * range.range;
        crosshair.price = QString::fromStdString(PriceReadout(static_cast<float>(price)));
    }
    return crosshair;
}

void PaintCrosshair(QPainter& painter, const Crosshair& crosshair, const ChartPicture& picture) {
    if (crosshair.barX < 0 && crosshair.y < 0) {
        return;
    }
    painter.save();
    const QColor frame = ElementColor(picture, ChartColorIndex::Axes);
    const QColor background = ElementColor(picture, ChartColorIndex::Background);
    painter.setPen(QPen(frame, 0, Qt::DashLine));
    if (crosshair.barX >= 0) {
        painter.drawLine(crosshair.barX, crosshair.top, crosshair.barX, crosshair.bottom);
    }
    if (crosshair.y >= 0) {
        painter.drawLine(crosshair.left, crosshair.y, crosshair.right, crosshair.y);
    }
    const QFontMetrics metrics = painter.fontMetrics();
    auto label = [&](QRect box, const QString& text) {
        painter.fillRect(box, frame);
        painter.setPen(background);
        painter.drawText(box, Qt::AlignCenter, text);
    };
    const int height = metrics.height() + 2;
    const int viewWidth = painter.device()->width();
    if (!crosshair.price.isEmpty()) {
        const int width = metrics.horizontalAdvance(crosshair.price) + 4;
        const int left = std::max(0, std::min(crosshair.labelX - 2, viewWidth - width));
        label(QRect(left, crosshair.y - height / 2, width, height), crosshair.price);
    }
    if (!crosshair.date.isEmpty()) {
        // Below the bars, over the ticks, kept whole within the view.
        const int width = metrics.horizontalAdvance(crosshair.date) + 6;
        const int viewBottom = painter.device()->height();
        const int left =
            std::clamp(crosshair.barX - width / 2, 0, std::max(0, crosshair.labelX - width));
        label(QRect(left, viewBottom - height, width, height), crosshair.date);
    }
    painter.restore();
}
