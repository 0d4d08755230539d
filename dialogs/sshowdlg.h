#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "platform/notifier.h"

class CBars;
class ChartNavigator;
class QPainter;
namespace Ui {
class SlideShowDialog;
}

// Asks for the seconds between charts: 1 to 5, starting at 1 every time.
class CSlideShowDialog : public QDialog {
    Q_OBJECT

public:
    explicit CSlideShowDialog(QWidget* parent = nullptr);
    ~CSlideShowDialog() override;

    int m_seconds = 1;

    Ui::SlideShowDialog& Controls() { return *m_ui; }
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::SlideShowDialog> m_ui;
    bool m_initialised = false;
};

// The full-screen show: the first security at once, then one step each period; Escape ends the
// show, the space bar pauses and resumes it, and after the last security a beep ends it. The
// window deletes itself when it closes. The chart is laid out on the client area of the owner,
// the main window (on the show's own size without one), and shows what `navigator` hands out:
// the view's period and zoom, at the newest bars of each security.
class CSlideShowWnd : public QWidget {
    Q_OBJECT

public:
    CSlideShowWnd(CBars& bars, ChartNavigator& navigator, QWidget* owner);
    ~CSlideShowWnd() override;

    // Covers the screen, rewinds to the first security and starts the timer. False when there is
    // no screen to cover: then nothing runs.
    bool Create(int seconds);
    // Plays the table rows `rows` in their order (a watch list) instead of the whole table; set
    // before Create. The show ends a period after the last of them.
    void PlayRows(std::vector<int> rows) { m_rows = std::move(rows); }

    // One period has passed (the timer's work; tests call it directly).
    void OnTimer();
    bool Paused() const { return m_paused != 0; }
    // The failure shown on the current slide (a security that cannot be read), or empty.
    const QString& Message() const { return m_message; }

    // The end-of-show sound; the system beep unless replaced (tests count it).
    static std::function<void()> s_beep;
    int TimerPeriod() const { return m_period; }

signals:
    // A chart has been drawn.
    void ChartDrawn();
    // The show has ended by Escape or at the end of the table, once, just before the window
    // closes. A show whose window is destroyed with its owner ends without it.
    void Ended();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Takes the engine's messages while the show runs.
    class ShowNotifier : public Notifier {
    public:
        explicit ShowNotifier(CSlideShowWnd& show) : m_show(show) {}
        void ShowMessage(const std::string& text, MessageIcon icon) override;
        void ShowDetailedMessage(const std::string& text, MessageIcon icon,
                                 const std::string& detail) override;

    private:
        CSlideShowWnd& m_show;
    };

    void End();
    void RestoreEngineNotifier();
    // Makes table row `row` current and loads it.
    void ShowRow(int row);
    void DrawMessage(QPainter& painter);

    CBars& m_bars;
    ChartNavigator& m_navigator;
    ShowNotifier m_notifier{*this};
    Notifier* m_engineNotifier = nullptr;
    QString m_message;
    int m_paused = 0;
    int m_timerId = 0;
    int m_period = 0;
    bool m_ended = false;
    std::vector<int> m_rows;  // the rows played; empty: the whole table
    std::size_t m_position = 0;
};
