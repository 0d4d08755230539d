#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>

Rect& CenterRectOnScreen(Rect& rect) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen != nullptr ? screen->size() : QSize(0, 0);
    const int width = rect.Width();
    const int height = rect.Height();
    rect.left = (size.width() - width) / 2;
    rect.top = (size.height() - height) / 2;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    return rect;
}
