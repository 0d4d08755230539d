#pragma once

#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

// The start-up picture: 400 by 200 pixels, centred on the screen, above all other windows.
class CSplashWnd : public QWidget {
    Q_OBJECT

public:
    CSplashWnd();
    static QPixmap Picture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};

// The splash from start-up on: it goes ten seconds after the main window has appeared, at once
// when the user presses a key or a mouse button anywhere else or a dialog opens (which must not
// open behind it, as the splash stays above every window), and at the next idle moment after a
// press on the splash itself.
class SplashLifetime : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kMilliseconds = 10000;

    // Shows the splash; `removed` runs after it has gone.
    explicit SplashLifetime(std::function<void()> removed);
    ~SplashLifetime() override;

    // The main window has appeared: the splash comes to the front and its ten seconds start.
    void StartCountdown();
    void Remove();
    bool Showing() const { return !m_splash.isNull(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CheckTimeout();

    QPointer<CSplashWnd> m_splash;
    std::function<void()> m_removed;
    QElapsedTimer m_clock;  // runs from the end of start-up
    qint64 m_shift = 0;     // a press on the splash brings its end forward
};
