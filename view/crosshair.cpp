/*
 * Works out and paints the crosshair over a chart scene. LocateCrosshair reads the scene's layout,
 * price labels, bar columns and panes to fill a Crosshair in view pixels. It leaves the lines and
 * texts unset where the mouse is over no bar or outside the plot. PaintCrosshair then draws only
 * what was set: dashed lines, and labels in boxes of the axes colour with text in the background
 * colour. The crosshair holds pixel positions of the scene it was located on, so it is painted
 * over that same scene.
 */
#include "view/crosshair.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "chart/bar_description.h"
#include "chart/chart_colors.h"
#include "chart/chart_scene.h"
#include "quotes/dates.h"

namespace {

QColor ElementColor(const ChartPicture& picture, ChartColorIndex element) {
    const ColorRef color = picture.Color(element);
    // Only red, green and blue are taken from the ColorRef, so the QColor is opaque.
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

QString FullDate(const ShownBars& bars, int bar) {
    const PriceBar& row = bars.rows[static_cast<std::size_t>(bar)];
    std::string text = IsoDate(row.date);
    if (bars.intraday) {
        // Intraday bars add their clock time after the ISO date; daily bars show the date alone.
        text += ' ' + ClockTime(bars.SecondsOf(bar), true);
    }
    return QString::fromStdString(text);
}

}  // namespace

Crosshair LocateCrosshair(const ChartScene& scene, QPoint mouse) {
    Crosshair crosshair;
    const ChartPicture& picture = scene.Picture();
    // Without bars the default Crosshair is returned; barX and y stay -1, so PaintCrosshair draws
    // nothing.
    if (picture.bars == nullptr || !scene.HasBars()) {
        return crosshair;
    }
    const ChartLayout& chart = scene.Layout();
    crosshair.left = scene.DeviceX(ChartGeometry::kInset);
    crosshair.right = scene.DeviceX(chart.AxisX());
    crosshair.bottom = scene.DeviceY(ChartGeometry::kInset);
    // The y test below takes top as the smaller pixel and bottom as the larger one.
    crosshair.top = scene.DeviceY(chart.height - ChartGeometry::kAxisTop);
    crosshair.labelX = scene.DeviceX(chart.LabelX());
    if (mouse.y() >= crosshair.top && mouse.y() <= crosshair.bottom) {
        crosshair.y = mouse.y();
    }
    // If several labels are marked lastClose, the last one in the list wins.
    for (const MarginLabel& label : scene.PriceLabels()) {
        if (label.lastClose) {
            crosshair.closeBaseline = scene.DeviceY(label.y);
            crosshair.close = QString::fromStdString(label.text);
        }
    }
    // A column of several bars names the first and the last of them.
    if (const std::optional<BarColumn> column = scene.BarsAtPixel(mouse.x())) {
        crosshair.barX = scene.DeviceX(column->x);
        crosshair.date = FullDate(*picture.bars, column->first);
        // For example, a column covering bars 40 to 44 reads as the date of bar 40, then " to ",
        // then the date of bar 44.
        if (column->Count() > 1) {
            crosshair.date += QStringLiteral(" to ") + FullDate(*picture.bars, column->last);
        }
    }
    // The price at the mouse, within the price pane, on the scale the bars are drawn on; in a
    // study's pane, the value on its scale.
    const ChartPane& price = scene.Price();
    const double level = scene.LogicalY(mouse.y());
    // The price pane is tried first, and only with bars in range. A study pane is read only
    // otherwise, and a study whose map has a zero range gets no value.
    if (crosshair.y >= 0 && scene.Range().hasBars && price.Contains(level) && price.height > 0) {
        crosshair.price = QString::fromStdString(ScaleText(scene, price.map.Value(level)));
    } else if (const ChartPane* pane = scene.PaneAtPixel(mouse.y());
               crosshair.y >= 0 && pane != nullptr && pane->kind == ChartPane::Kind::kStudy &&
               pane->map.Range() != 0.0f) {
        crosshair.price = QString::fromStdString(StudyReadout(pane->map.Value(level)));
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
    // Boxes are two pixels taller than a line of text.
    const int height = metrics.height() + 2;
    const int viewWidth = painter.device()->width();
    if (!crosshair.price.isEmpty()) {
        const int width = metrics.horizontalAdvance(crosshair.price) + 4;
        // The box starts two pixels left of the label column but is pulled left so its right end
        // stays in the view, and never past the left edge: labelX 780 and width 60 in a view 820
        // wide give min(778, 760) = 760.
        const int left = std::max(0, std::min(crosshair.labelX - 2, viewWidth - width));
        QRect box(left, crosshair.y - height / 2, width, height);
        // The last close stays readable: the box goes inside the plot, against the axis.
        const QRect close(crosshair.labelX, crosshair.closeBaseline - metrics.ascent(),
                          metrics.horizontalAdvance(crosshair.close),
                          metrics.ascent() + metrics.descent());
        if (crosshair.closeBaseline >= 0 && box.intersects(close)) {
            // moveRight keeps the box's width and puts its right edge one pixel inside the plot's
            // right side, left of the axis.
            box.moveRight(crosshair.right - 1);
        }
        label(box, crosshair.price);
    }
    if (!crosshair.date.isEmpty()) {
        // Below the bars, over the ticks, kept whole within the view.
        const int width = metrics.horizontalAdvance(crosshair.date) + 6;
        const int viewBottom = painter.device()->height();
        // The box is centred on the bar's line and clamped between the view's left edge and labelX
        // - width, so it stays left of the price labels. The max keeps the upper bound at 0 or
        // more when the box is wider than labelX.
        const int left =
            std::clamp(crosshair.barX - width / 2, 0, std::max(0, crosshair.labelX - width));
        label(QRect(left, viewBottom - height, width, height), crosshair.date);
    }
    painter.restore();
}
