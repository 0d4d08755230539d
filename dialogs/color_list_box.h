#pragma once

#include <QListWidget>

class CBars;

// The list of the colourable chart elements (the ten, then Up, Down and Grid), each drawn as a 14
// by 14 swatch of its working colour on a window-coloured column, then its name. Items are 20
// pixels high; item i stands for element i.
class CColorListBox : public QListWidget {
    Q_OBJECT

public:
    explicit CColorListBox(QWidget* parent = nullptr);
    void Attach(const CBars* bars);
    const CBars* Bars() const { return m_bars; }

    static constexpr int kItemHeight = 20;

private:
    const CBars* m_bars = nullptr;
};
