/*
 * Draws the colour list's items through a delegate that reads the engine attached to the list each
 * time it paints, so attaching another engine needs only a repaint. Each item gets the selection
 * or base background, a window-coloured column 20 pixels wide holding the element's swatch, its
 * name after that column, and a focus rectangle over the name part only.
 */
#include "dialogs/color_list_box.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include "chart/bars.h"
#include "platform/painter_device_context.h"

namespace {

ColorRef ToColorRef(const QColor& color) {
    return Rgb(color.red(), color.green(), color.blue());
}

// Draws an item as the list always has: item rectangle L, T, R, B (L is the list's left edge).
class ColorItemDelegate : public QStyledItemDelegate {
public:
    explicit ColorItemDelegate(CColorListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), CColorListBox::kItemHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const CBars* bars = m_list->Bars();
        const int element = index.row();
        const QRect item = option.rect;
        // R and B are one past the item's last column and row, since QRect's right() and bottom()
        // are inclusive.
        const int L = item.left(), T = item.top(), R = item.right() + 1, B = item.bottom() + 1;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;

        PainterDeviceContext dc(*painter);
        dc.SetTextColor(
            ToColorRef(palette.color(selected ? QPalette::HighlightedText : QPalette::Text)));
        dc.SetBkColor(ToColorRef(palette.color(selected ? QPalette::Highlight : QPalette::Base)));
        dc.SetBkMode(OPAQUE);
        dc.FillSolidBackground({L, T, R, B});

        const Brush window{ToColorRef(palette.color(QPalette::Base))};
        // Without an engine the swatch is black and no name is drawn.
        const Brush swatch{bars != nullptr ? bars->GetListedColor(element) : Rgb(0, 0, 0)};
        dc.FillRect({L, T, L + 20, B}, window);
        const Brush* previous = dc.SelectObject(&swatch);
        // The swatch sits 3 pixels inside the column: for a 20-pixel item, L+3 to L+17 by T+3 to
        // T+17 gives the 14 by 14 square.
        dc.Rectangle(L + 3, T + 3, L + 17, B - 3);
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        if (bars != nullptr) {
            dc.TextOut(L + 23, T + 3, bars->GetListedName(element));
        }
        dc.SelectObject(previous);
        if (option.state & QStyle::State_HasFocus) {
            dc.DrawFocusRect({L + 20, T, R, B});
        }
    }

private:
    CColorListBox* m_list;
};

}  // namespace

CColorListBox::CColorListBox(QWidget* parent) : QListWidget(parent) {
    // The delegate is parented to the list, so the list owns and deletes it.
    setItemDelegate(new ColorItemDelegate(this));
    // Uniform sizes let the view take one delegate size for every item instead of asking per item.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void CColorListBox::Attach(const CBars* bars) {
    m_bars = bars;
    // The items need no change: the delegate reads the engine when it paints, so a repaint of the
    // viewport is enough.
    viewport()->update();
}
