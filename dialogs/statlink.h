#pragma once

#include <QColor>
#include <QLabel>
#include <QUrl>
#include <functional>

// A static text that is a hyperlink: underlined, blue until followed and purple after, a hand
// cursor while the mouse is over it, and a click asks the desktop to open its text (an e-mail
// address as a mailto: link). Whether it has been followed lives in a flag its owner keeps for
// the whole run. For a second after a click the control ignores the mouse.
class CStaticLink : public QLabel {
    Q_OBJECT

public:
    explicit CStaticLink(QWidget* parent = nullptr);

    QColor m_rgbNormal{0, 0, 255};
    QColor m_rgbVisited{128, 0, 128};
    int* m_pVisited = nullptr;  // set by the owner before the control is shown
    int m_bCaptured = 0;        // the mouse is over the control
    int m_bJustClicked = 0;
    QString m_target;

    // How the desktop opens a link; QDesktopServices::openUrl unless replaced (tests do).
    static std::function<bool(const QUrl&)> s_openUrl;
    // Text that marks an e-mail address: the maker's mailbox followed by the at sign.
    static constexpr const char* kMailboxPrefix = "grafton@";
    static constexpr int kClickPause = 1000;

    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void SetHovering(bool inside);
    int m_clickTimer = 0;
};
