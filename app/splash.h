#pragma once

#include <QPixmap>
#include <QWidget>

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
