#pragma once

#include <QStyledItemDelegate>

// Draws a "symbol<TAB>name" line as two aligned columns.
class TabbedLineDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the second column starts: room for 16 wide characters.
    static int NameColumn(const QFontMetrics& metrics);
};
