#pragma once

#include <QStatusBar>

// The main window's status bar. A message longer than the room left of the panes (the read-out
// with many studies) is shown up to its last whole item, never cut in the middle of one
// ("MACD(12,"); the message itself stays whole, for whoever reads it (the status file, tests).
class PromptStatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit PromptStatusBar(QWidget* parent = nullptr) : QStatusBar(parent) {}

    // The message as drawn: what of the current one fits.
    QString ShownMessage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the message is drawn: from the left edge to the first pane, as Qt lays it.
    QRect MessageRect() const;
};
