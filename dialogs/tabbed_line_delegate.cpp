/*
 * Paints each list row as two columns split at its first tab. The style draws the row's
 * background, selection and focus with the text removed, and the symbol and name are then drawn by
 * hand, with the name starting at NameColumn. sizeHint uses the same NameColumn, so the row's
 * width and the name column always move together.
 */
#include "dialogs/tabbed_line_delegate.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int kCellMargin = 2;  // pixels above and below the character cell

}  // namespace

int TabbedLineDelegate::NameColumn(const QFontMetrics& metrics) {
    // Twelve 'M' advances in the row's font plus 8 pixels; changing it shifts both the painted
    // name column and the width sizeHint reports.
    return metrics.horizontalAdvance(QStringLiteral("MMMMMMMMMMMM")) + 8;
}

void TabbedLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    const QString line = plain.text;
    // With no text, the style draws everything except the text, which is drawn below in two parts.
    plain.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);

    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    const QString symbol = tab < 0 ? line : line.left(tab);
    const QString name = tab < 0 ? QString() : line.mid(tab + 1);
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &plain, widget);
    const int column = NameColumn(option.fontMetrics);
    painter->save();
    painter->setPen(option.palette.color(
        option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    // The symbol's rect ends 4 pixels before the name column: in a text rect 300 wide with a
    // column of 104, the symbol gets 100 pixels and the name starts at 104.
    painter->drawText(text.adjusted(0, 0, -(text.width() - column + 4), 0),
                      Qt::AlignLeft | Qt::AlignVCenter, symbol);
    painter->drawText(text.adjusted(column, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, name);
    painter->restore();
}

QSize TabbedLineDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The whole character cell and a pixel either side: underscores and descenders stay inside
    // the highlight of a selected line.
    size.setHeight(std::max(size.height(), option.fontMetrics.height() + 2 * kCellMargin));
    size.setWidth(NameColumn(option.fontMetrics) +
                  option.fontMetrics.horizontalAdvance(QStringLiteral("MMMMMMMMMMMMMMMM")) + 8);
    return size;
}
