/*
 * Draws the start-up picture into a pixmap once and shows it in a frameless window kept above all
 * others, centred on the primary screen. SplashLifetime owns that window. Its constructor shows
 * and repaints the window at once and installs an application-wide event filter. StartCountdown
 * restarts the clock and schedules CheckTimeout, which re-arms itself for the remaining time;
 * m_shift, raised by presses on the splash, brings the end forward. Remove deletes the window and
 * removes the filter, then runs the callback; the QPointer becomes null on deletion, so later
 * calls do nothing.
 */
#include "app/splash.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>

#include "res/version.h"

// The picture is built in the initialiser list, so the window's fixed size follows it (400 by
// 200).
CSplashWnd::CSplashWnd()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture(Picture()) {
    // paintEvent covers every pixel, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(m_picture.size());
    // Without a primary screen the window keeps its default position. On a 1920 by 1080 screen it
    // goes to (760, 440).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize area = screen->size();
        move((area.width() - width()) / 2, (area.height() - height()) / 2);
    }
}

void CSplashWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

namespace {

struct Day {
    double high, low, close;
};

// A random-looking walk that is the same every time: a small linear congruential generator,
// uniform in [-1, 1), drives it.
std::vector<Day> SampleWalk() {
    std::vector<Day> days;
    double price = 100.0;
    unsigned state = 2024u;
    // Each call advances the state and keeps 16 bits, 0 to 65535; dividing by 32768 and
    // subtracting 1 gives -1 for 0 and just under 1 for 65535. The fixed seed makes the walk the
    // same on every run.
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<double>((state >> 8) & 0xFFFF) / 32768.0 - 1.0;
    };
    // Each of the 58 days moves the price by a step in [-2.15, 2.85). The high lies 1 to 4 above
    // the price, the low 1 to 4 below it, and the close within 1 of it; braced initialisers
    // evaluate left to right, so the order of next() calls is fixed.
    for (int i = 0; i < 58; ++i) {
        price += next() * 2.5 + 0.35;
        days.push_back({price + 1.0 + std::fabs(next()) * 3.0,
                        price - 1.0 - std::fabs(next()) * 3.0, price + next()});
    }
    return days;
}

// The walk as high-low bars with close ticks and a smoothed average, in the right half.
void DrawSampleChart(QPainter& painter, const std::vector<Day>& days) {
    // The high and low extremes scale the chart, and y maps bottom to 180 and top to 30. A day's
    // high always exceeds its low by at least 2, so top - bottom is never zero.
    double top = days.front().high, bottom = days.front().low;
    for (const Day& day : days) {
        top = std::max(top, day.high);
        bottom = std::min(bottom, day.low);
    }
    auto y = [&](double value) { return 180.0 - (value - bottom) / (top - bottom) * 150.0; };
    QPainterPath average;
    double smoothed = days.front().close;
    for (std::size_t i = 0; i < days.size(); ++i) {
        // Bars are 3 pixels apart from x 210, so the 58th falls at 381, inside the 400-pixel
        // picture.
        const double x = 210.0 + static_cast<double>(i) * 3.0;
        painter.setPen(QColor(0, 220, 0));
        painter.drawLine(QPointF(x, y(days[i].low)), QPointF(x, y(days[i].high)));
        painter.setPen(QColor(0, 230, 230));
        painter.drawLine(QPointF(x, y(days[i].close)), QPointF(x + 2, y(days[i].close)));
        // Exponential smoothing with weight 0.25 on each new close, seeded with the first close.
        smoothed = smoothed * 0.75 + days[i].close * 0.25;
        if (i == 0) {
            average.moveTo(x, y(smoothed));
        } else {
            average.lineTo(x, y(smoothed));
        }
    }
    // Antialiasing is switched on only after the bars, so they stay crisp and only the average is
    // smoothed.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(230, 40, 40), 1.5));
    painter.drawPath(average);
}

void DrawTexts(QPainter& painter) {
    QFont title(QStringLiteral("Liberation Sans"));
    title.setPixelSize(44);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(240, 240, 240));
    painter.drawText(QRect(18, 40, 240, 56), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Grafton"));
    QFont small(QStringLiteral("Liberation Sans"));
    small.setPixelSize(13);
    painter.setFont(small);
    painter.setPen(QColor(0, 230, 230));
    painter.drawText(QRect(20, 98, 240, 20), Qt::AlignLeft,
                     QStringLiteral("Version %1").arg(QLatin1String(kGraftonVersion)));
    painter.setPen(QColor(190, 190, 200));
    painter.drawText(QRect(20, 140, 200, 40), Qt::AlignLeft | Qt::TextWordWrap,
                     QStringLiteral("Charts of MetaStock and CompuTrac quote directories"));
}

}  // namespace

// A bar chart on a night-blue ground with the program's name: drawn here rather than shipped as
// an image file.
QPixmap CSplashWnd::Picture() {
    // The pixmap's initial content is undefined; fillRect covers all of it before anything else is
    // drawn.
    QPixmap picture(400, 200);
    QPainter painter(&picture);
    QLinearGradient ground(0, 0, 0, 200);
    ground.setColorAt(0.0, QColor(8, 16, 40));
    ground.setColorAt(1.0, QColor(0, 0, 0));
    painter.fillRect(picture.rect(), ground);
    DrawSampleChart(painter, SampleWalk());
    DrawTexts(painter);
    painter.setPen(QColor(60, 70, 110));
    // Shrunk by one pixel so the right and bottom edges of the border fall inside the pixmap.
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return picture;
}

SplashLifetime::SplashLifetime(std::function<void()> removed)
    : m_splash(new CSplashWnd), m_removed(std::move(removed)) {
    m_clock.start();
    m_splash->show();
    // repaint paints at once, before start-up returns to the event loop.
    m_splash->repaint();
    // The filter sees events for every object of the application, not only the splash.
    qApp->installEventFilter(this);
}

// If the splash is already gone, m_splash is null and the delete does nothing.
SplashLifetime::~SplashLifetime() {
    qApp->removeEventFilter(this);
    delete m_splash;
}

// After Remove this does nothing, so no timer is started for a splash that is gone.
void SplashLifetime::StartCountdown() {
    if (m_splash) {
        m_splash->raise();
        m_clock.restart();
        QTimer::singleShot(kMilliseconds, this, &SplashLifetime::CheckTimeout);
    }
}

void SplashLifetime::Remove() {
    if (m_splash) {
        // Deleting the window nulls the QPointer, so the callback runs at most once.
        delete m_splash;
        qApp->removeEventFilter(this);
        if (m_removed) {
            m_removed();
        }
    }
}

// Timers scheduled before removal still fire and return here.
void SplashLifetime::CheckTimeout() {
    if (!m_splash) {
        return;
    }
    // With 3000 ms elapsed and no shift, 7000 ms remain and the check is rescheduled; one press on
    // the splash adds 10000 to the shift, so the next check removes it.
    const qint64 remaining = kMilliseconds - (m_clock.elapsed() + m_shift);
    if (remaining <= 0) {
        Remove();
    } else {
        QTimer::singleShot(remaining, this, &SplashLifetime::CheckTimeout);
    }
}

bool SplashLifetime::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
            // A dialog about to show takes the splash away, because the splash would stay above
            // it.
            if (m_splash && qobject_cast<QDialog*>(watched) != nullptr) {
                Remove();
            }
            break;
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:  // a key that is a shortcut never arrives as a key press
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
            // isWidgetType guards the static_cast; window() compares top-level windows, so a press
            // on any child of the splash counts as on the splash.
            if (m_splash && watched->isWidgetType()) {
                if (static_cast<QWidget*>(watched)->window() == m_splash) {
                    m_shift += kMilliseconds;
                    QTimer::singleShot(0, this, &SplashLifetime::CheckTimeout);
                } else {
                    Remove();
                }
            }
            break;
        default:
            break;
    }
    return false;  // the event goes on to its window
}
