#pragma once

#include <QWidget>

// The square status pane that shows the progress disc.
class StatusDiscPane : public QWidget {
    Q_OBJECT

public:
    explicit StatusDiscPane(QWidget* parent = nullptr);
    void SetPosition(int current, int count);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_current = 0;
    int m_count = 0;
};
