#pragma once

#include <QPushButton>

class CBars;

// A push button that shows one colour of the chart palette: the whole button is the swatch,
// outlined in black, with a dotted focus rectangle 2 pixels inside while it has the focus. It
// looks the same pressed and released, enabled and disabled.
class CColorButton : public QPushButton {
    Q_OBJECT

public:
    explicit CColorButton(QWidget* parent = nullptr);
    // The engine whose palette the button shows, and its palette index (0 to 7).
    void Attach(const CBars* bars, int paletteIndex);
    int PaletteIndex() const { return m_paletteIndex; }
    QSize sizeHint() const override { return {24, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CBars* m_bars = nullptr;
    int m_paletteIndex = 0;
};
