/*
 * Paints a palette button as its swatch: the colour comes from the attached engine's palette at
 * the stored index, or black before any engine is attached, and the focus rectangle is drawn only
 * while the button has the focus.
 */
#include "dialogs/color_button.h"

#include <QPainter>

#include "chart/bars.h"
#include "platform/painter_device_context.h"

CColorButton::CColorButton(QWidget* parent) : QPushButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
}

void CColorButton::Attach(const CBars* bars, int paletteIndex) {
    m_bars = bars;
    m_paletteIndex = paletteIndex;
    setAccessibleName(QStringLiteral("Palette colour %1").arg(paletteIndex));
    update();
}

void CColorButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PainterDeviceContext dc(painter);
    const Brush swatch{m_bars != nullptr ? m_bars->GetPaletteColor(m_paletteIndex) : Rgb(0, 0, 0)};
    const Brush* previous = dc.SelectObject(&swatch);
    dc.Rectangle(0, 0, width(), height());
    if (hasFocus()) {
        dc.DrawFocusRect({2, 2, width() - 2, height() - 2});
    }
    // Restores the brush selected before, leaving the painter as it was found.
    dc.SelectObject(previous);
}
