/*
 * Runs a timed full-screen slide show of securities, with a small dialog that asks for the seconds
 * between slides. CSlideShowDialog checks the seconds when OK is pressed. A caller then passes
 * them to CSlideShowWnd::Create, which covers the screen and starts a timer. While the show runs,
 * the window takes over the engine's notifier, so load failures appear as a message on the current
 * slide instead of interrupting it. Each timer tick steps to the next security, either through the
 * whole table or through the rows given to PlayRows. End puts the engine's own notifier back,
 * stops the timer and emits Ended once, however the show stops.
 */
#include "dialogs/sshowdlg.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "chart/bars.h"
#include "chart/chart_navigator.h"
#include "dialogs/fixed_dialog.h"
#include "dialogs/int_exchange.h"
#include "paint/chart_painting.h"
#include "platform/screen.h"
#include "res/control_ids.h"
#include "ui_sshowdlg.h"
#include "view/graftonview.h"

namespace {

constexpr int kEscape = Qt::Key_Escape;
constexpr int kSpace = Qt::Key_Space;

}  // namespace

// Replaceable, so tests can count beeps instead of sounding one.
std::function<void()> CSlideShowWnd::s_beep = [] { QApplication::beep(); };

CSlideShowDialog::CSlideShowDialog(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::SlideShowDialog>()) {
    m_ui->setupUi(this);
    // The dialog shows no resize grip and cannot be resized.
    MakeFixedSize(*this);
    TagControls(this, {{IDC_SECONDS, "secondsEdit"},
                       {IDC_SECONDS_LABEL, "secondsLabel"},
                       {IDC_ESCAPE_HINT, "escapeLabel"},
                       {IDC_SPACE_HINT, "spaceLabel"},
                       {IDOK_BUTTON, "okButton"},
                       {IDCANCEL_BUTTON, "cancelButton"}});
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // With auto-default off, Cancel does not become the default button when it takes focus, so
    // Enter keeps going to the dialog's default button.
    m_ui->cancelButton->setAutoDefault(false);
}

CSlideShowDialog::~CSlideShowDialog() = default;

void CSlideShowDialog::showEvent(QShowEvent* event) {
    // Only the first show fills the edit and centres the dialog, so hiding and showing it again
    // keeps what the user typed and where they moved it.
    if (!m_initialised) {
        m_initialised = true;
        m_ui->secondsEdit->setText(QString::number(m_seconds));
        m_ui->secondsEdit->selectAll();
        m_ui->secondsEdit->setFocus();
        adjustSize();
        // The frame geometry includes the title bar and borders, so the whole window is centred
        // and not just its client area.
        Rect rect{0, 0, frameGeometry().width(), frameGeometry().height()};
        CenterRectOnScreen(rect);
        move(rect.left, rect.top);
    }
    QDialog::showEvent(event);
}

void CSlideShowDialog::accept() {
    // The dialog closes only when the text reads as a whole number from 1 to 5; otherwise
    // ExchangeIntOut returns false and the dialog stays open.
    if (ExchangeIntOut(this, m_ui->secondsEdit, m_seconds, 1, 5)) {
        QDialog::accept();
    }
}

CSlideShowWnd::CSlideShowWnd(CBars& bars, ChartNavigator& navigator, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_bars(bars),
      m_navigator(navigator) {
    // With this attribute, the close() calls below only schedule deletion, so code in the same
    // handler may still touch members after calling it.
    setAttribute(Qt::WA_DeleteOnClose);
    // paintEvent fills every pixel, so Qt skips clearing the background before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(QStringLiteral("Grafton Slide Show"));
}

void CSlideShowWnd::ShowNotifier::ShowMessage(const std::string& text, MessageIcon icon) {
    ShowDetailedMessage(text, icon, {});
}

void CSlideShowWnd::ShowNotifier::ShowDetailedMessage(const std::string& text, MessageIcon,
                                                      const std::string& detail) {
    // The icon is ignored. A detail is put on its own line under the text. The message stays until
    // the next timer tick clears it.
    m_show.m_message = QString::fromStdString(detail.empty() ? text : text + "\n" + detail);
    m_show.update();
}

bool CSlideShowWnd::Create(int seconds) {
    // The screen the main window is on.
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->window()->screen()
                                                      : QGuiApplication::primaryScreen();
    // An empty screen size counts as no screen. The show is then neither shown nor started, and
    // the notifier is not taken over.
    if (screen == nullptr || screen->size().isEmpty()) {
        return false;
    }
    setGeometry(screen->geometry());
    show();
    raise();
    activateWindow();
    setFocus();
    // While the show runs, what the engine has to say appears on the show, which goes on.
    m_engineNotifier = m_bars.GetNotifier();
    m_bars.SetNotifier(&m_notifier);
    // Without a row list, the show starts from the table's first security; with one, from the
    // first listed row, with m_position pointing at it.
    if (m_rows.empty()) {
        m_bars.RewindSymbolIndex();
        m_bars.LoadCurrentSymbol();
    } else {
        m_position = 0;
        ShowRow(m_rows.front());
    }
    m_navigator.ScrollToNewest();
    // Seconds become timer milliseconds: 3 seconds gives 3000 ms.
    m_period = seconds * 1000;
    m_timerId = startTimer(m_period);
    return m_timerId != 0;
}

void CSlideShowWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The chart is laid out for the owner's window size and then painted into the full-screen
    // size, so it shows the same span of bars as the main view.
    const QSize layout =
        parentWidget() != nullptr ? ChartLayoutSizeOf(*parentWidget()->window()) : size();
    PaintChart(painter, layout, size(), m_navigator.Picture(ChartSize(layout), false));
    if (!m_message.isEmpty()) {
        DrawMessage(painter);
    }
    emit ChartDrawn();
}

// A failure to read the security on show: its message, centred on the empty chart.
void CSlideShowWnd::DrawMessage(QPainter& painter) {
    QFont font = painter.font();
    // Text scales with the screen height but never goes below 12 px: a 1080-pixel screen gives 27
    // px, and a 400-pixel one gives 12.
    font.setPixelSize(std::max(12, height() / 40));
    painter.setFont(font);
    // The box is the centred text's bounds grown by 16 px left and right and 12 px above and
    // below.
    const QRect box = painter.fontMetrics()
                          .boundingRect(rect(), Qt::AlignCenter, m_message)
                          .adjusted(-16, -12, 16, 12);
    painter.fillRect(box, QColor(48, 0, 0));
    painter.setPen(Qt::white);
    // Shrinking by one pixel keeps the pen's right and bottom edges inside the filled box.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.drawText(rect(), Qt::AlignCenter, m_message);
}

void CSlideShowWnd::timerEvent(QTimerEvent* event) {
    // Other timers the widget may receive are ignored.
    if (event->timerId() == m_timerId) {
        OnTimer();
    }
}

void CSlideShowWnd::OnTimer() {
    // Pausing only skips ticks while the timer keeps running, so after a resume the next step
    // comes at the next tick, within one period.
    if (m_paused || m_ended) {
        return;
    }
    // The previous slide's failure is cleared before the next security loads; a new failure
    // arrives through the notifier during the load.
    m_message.clear();
    if (!m_rows.empty()) {
        // With 3 listed rows, positions 1 and 2 are shown and the tick that makes it 3 ends the
        // show: the last row stays up for one full period.
        if (++m_position >= m_rows.size()) {
            s_beep();
            End();
            close();
            return;
        }
        ShowRow(m_rows[m_position]);
        update();
        return;
    }
    if (m_bars.MoveSymbolIndex(+1) == 1) {
        // The last security was on show already (and has been loaded again).
        s_beep();
        End();
        close();
        return;
    }
    update();
}

void CSlideShowWnd::ShowRow(int row) {
    // Moves by the difference from the current index; for example, going from index 2 to row 5
    // moves +3.
    m_bars.MoveSymbolIndex(row - m_bars.GetCurrentIndex());
}

void CSlideShowWnd::keyPressEvent(QKeyEvent* event) {
    if (event->key() == kEscape) {
        End();
        close();
    } else if (event->key() == kSpace) {
        // Space toggles the pause flag between 0 and 1.
        m_paused = m_paused ? 0 : 1;
    } else {
        QWidget::keyPressEvent(event);
    }
}

void CSlideShowWnd::mousePressEvent(QMouseEvent* event) {
    // Accepting the press keeps it from reaching the owner window underneath.
    event->accept();  // clicks do nothing to the show
}

void CSlideShowWnd::closeEvent(QCloseEvent* event) {
    End();  // closed by other means than its keys (the window manager, the desktop's logout)
    QWidget::closeEvent(event);
}

CSlideShowWnd::~CSlideShowWnd() {
    RestoreEngineNotifier();
}

void CSlideShowWnd::RestoreEngineNotifier() {
    // The engine's notifier is restored only while ours is still installed, so a notifier that
    // something else set later is left alone.
    if (m_bars.GetNotifier() == &m_notifier) {
        m_bars.SetNotifier(m_engineNotifier);
    }
}

void CSlideShowWnd::End() {
    // Escape and the end of the table call End and then close(), which calls End again from
    // closeEvent; this guard makes the second call do nothing, so Ended is emitted once.
    if (m_ended) {
        return;
    }
    m_ended = true;
    RestoreEngineNotifier();
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    emit Ended();
}
