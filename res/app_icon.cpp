#include "res/app_icon.h"

#include <QPainter>
#include <QPixmap>

namespace {

QPixmap Draw(int side) {
    QPixmap picture(side, side);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    const double unit = side / 32.0;
    painter.setPen(QPen(QColor(200, 200, 200), std::max(1.0, unit)));
    painter.drawLine(QPointF(2 * unit, 29 * unit), QPointF(30 * unit, 29 * unit));
    // Five days of a rising market: high-low bars with close ticks.
    const double bars[5][3] = {{20, 12, 17}, {18, 10, 12}, {14, 7, 9}, {12, 5, 6}, {9, 3, 4}};
    for (int i = 0; i < 5; ++i) {
        const double x = (5 + i * 5.5) * unit;
        painter.setPen(QPen(QColor(0, 230, 0), std::max(1.0, 2 * unit)));
        painter.drawLine(QPointF(x, bars[i][0] * unit + 6 * unit), QPointF(x, bars[i][1] * unit));
        painter.setPen(QPen(QColor(0, 230, 230), std::max(1.0, 1.5 * unit)));
        painter.drawLine(QPointF(x, bars[i][2] * unit + 3 * unit),
                         QPointF(x + 2.5 * unit, bars[i][2] * unit + 3 * unit));
    }
    return picture;
}

}  // namespace

QIcon AppIcon() {
    QIcon icon;
    for (int side : {16, 32, 48, 64}) {
        icon.addPixmap(Draw(side));
    }
    return icon;
}
