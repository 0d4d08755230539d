#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <functional>

// Runs `action` on the next modal widget of type T to appear (a dialog's exec() or a message
// box), from the event loop that modal widget runs. Use it only where that widget will come.
template <typename T>
void WhenModalAppears(std::function<void(T*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (T* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

// While it lives, presses OK on every message box that appears and keeps their texts.
class MessageBoxAnswerer {
public:
    MessageBoxAnswerer() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->accept();
            }
        });
        m_timer.start(5);
    }
    // The text of the last box answered since the last call, or empty.
    QString TakeLast() {
        const QString last = texts.isEmpty() ? QString() : texts.last();
        texts.clear();
        return last;
    }
    QStringList texts;

private:
    QTimer m_timer;
};
