#include "res/app_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

QIcon AppIcon() {
    // The resource lives in a static library: registering it here keeps the linker from dropping
    // it.
    Q_INIT_RESOURCE(app_icon);
    // The same drawing the desktop's icon theme gets, rendered at the sizes a window uses.
    QSvgRenderer renderer(QStringLiteral(":/grafton.svg"));
    QIcon icon;
    for (int side : {16, 32, 48, 64}) {
        QPixmap picture(side, side);
        picture.fill(Qt::black);
        QPainter painter(&picture);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}
