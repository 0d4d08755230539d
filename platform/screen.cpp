/*
 * Places windows on the primary screen. CenterRectOnScreen re-centres a rectangle by integer
 * division, and FrameRectForScreen sizes the main window to 95 % of a screen and keeps it inside
 * the area free of panels.
 */
#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

Rect& CenterRectOnScreen(Rect& rect) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the size is 0, so a rectangle 300 wide gets left -150.
    const QSize size = screen != nullptr ? screen->size() : QSize(0, 0);
    const int width = rect.Width();
    const int height = rect.Height();
    rect.left = (size.width() - width) / 2;
    rect.top = (size.height() - height) / 2;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    return rect;
}

QRect FrameRectForScreen(const QRect& screen, const QRect& available) {
    // For a 1920-wide screen, the width is 1824 and the left offset is (1920 - 1824) / 2 = 48.
    const int width = static_cast<int>(static_cast<float>(screen.width()) * 0.95f);
    const int height = static_cast<int>(static_cast<float>(screen.height()) * 0.95f);
    QRect frame(screen.left() + (screen.width() - width) / 2,
                screen.top() + (screen.height() - height) / 2, width, height);
    // Desktop panels: the window shrinks to the free area and moves inside it.
    frame.setSize(frame.size().boundedTo(available.size()));
    // The size was already bounded to the available area, so the upper bound is never below the
    // lower one; right() + 1 is needed because QRect's right edge is inclusive.
    frame.moveLeft(
        std::clamp(frame.left(), available.left(), available.right() + 1 - frame.width()));
    frame.moveTop(
        std::clamp(frame.top(), available.top(), available.bottom() + 1 - frame.height()));
    return frame;
}

std::optional<QRect> FrameRectOnPrimaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return std::nullopt;
    }
    return FrameRectForScreen(screen->geometry(), screen->availableGeometry());
}
