#include "dialogs/sshowdlg.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include "chart/bars.h"
#include "chart/chart_painting.h"
#include "dialogs/int_exchange.h"
#include "platform/screen.h"
#include "res/control_ids.h"
#include "ui_sshowdlg.h"
#include "view/graftonview.h"

namespace {

constexpr int kEscape = Qt::Key_Escape;
constexpr int kSpace = Qt::Key_Space;

}  // namespace

std::function<void()> CSlideShowWnd::s_beep = [] { QApplication::beep(); };

CSlideShowDialog::CSlideShowDialog(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::SlideShowDialog>()) {
    m_ui->setupUi(this);
    TagControls(this, {{IDC_SECONDS, "secondsEdit"},
                       {IDC_SECONDS_LABEL, "secondsLabel"},
                       {IDC_ESCAPE_HINT, "escapeLabel"},
                       {IDC_SPACE_HINT, "spaceLabel"},
                       {IDOK_BUTTON, "okButton"},
                       {IDCANCEL_BUTTON, "cancelButton"}});
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    m_ui->cancelButton->setAutoDefault(false);
}

CSlideShowDialog::~CSlideShowDialog() = default;

void CSlideShowDialog::showEvent(QShowEvent* event) {
    if (!m_initialised) {
        m_initialised = true;
        m_ui->secondsEdit->setText(QString::number(m_seconds));
        m_ui->secondsEdit->selectAll();
        m_ui->secondsEdit->setFocus();
        adjustSize();
        Rect rect{0, 0, frameGeometry().width(), frameGeometry().height()};
        CenterRectOnScreen(rect);
        move(rect.left, rect.top);
    }
    QDialog::showEvent(event);
}

void CSlideShowDialog::accept() {
    if (ExchangeIntOut(this, m_ui->secondsEdit, m_seconds, 1, 5)) {
        QDialog::accept();
    }
}

CSlideShowWnd::CSlideShowWnd(CBars& bars, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_bars(bars) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(QStringLiteral("Grafton Slide Show"));
}

bool CSlideShowWnd::Create(int seconds) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || screen->size().isEmpty()) {
        return false;
    }
    setGeometry(QRect(QPoint(0, 0), screen->size()));
    show();
    raise();
    activateWindow();
    setFocus();
    m_bars.RewindSymbolIndex();
    m_bars.LoadCurrentSymbol();
    m_period = seconds * 1000;
    m_timerId = startTimer(m_period);
    return m_timerId != 0;
}

void CSlideShowWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QSize layout =
        parentWidget() != nullptr ? ChartLayoutSizeOf(*parentWidget()->window()) : size();
    PaintChart(painter, m_bars, layout, size(), false);
    emit ChartDrawn();
}

void CSlideShowWnd::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timerId) {
        OnTimer();
    }
}

void CSlideShowWnd::OnTimer() {
    if (m_paused || m_ended) {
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

void CSlideShowWnd::keyPressEvent(QKeyEvent* event) {
    if (event->key() == kEscape) {
        End();
        close();
    } else if (event->key() == kSpace) {
        m_paused = m_paused ? 0 : 1;
    } else {
        QWidget::keyPressEvent(event);
    }
}

void CSlideShowWnd::mousePressEvent(QMouseEvent* event) {
    event->accept();  // clicks do nothing to the show
}

void CSlideShowWnd::closeEvent(QCloseEvent* event) {
    End();  // closed by other means than its keys (the window manager, the desktop's logout)
    QWidget::closeEvent(event);
}

void CSlideShowWnd::End() {
    if (m_ended) {
        return;
    }
    m_ended = true;
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    emit Ended();
}
