/*
 * Cells keep their number under Qt::UserRole and compare by it, with NaN stored as minus infinity
 * so empty cells sort below every number. ShownValue picks a format from the magnitude: 1234567.8
 * shows as 1234568 and 0.0123456 as 0.01235.
 */
#include "dialogs/table_values.h"

#include <cmath>
#include <limits>

ValueItem::ValueItem(const QString& text, double value) : QTableWidgetItem(text) {
    setData(Qt::UserRole, std::isnan(value) ? -std::numeric_limits<double>::infinity() : value);
    setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

bool ValueItem::operator<(const QTableWidgetItem& other) const {
    return data(Qt::UserRole).toDouble() < other.data(Qt::UserRole).toDouble();
}

QString ShownValue(double value) {
    if (std::isnan(value)) {
        return {};
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    }
    const double size = std::fabs(value);
    if (size >= 1e6) {
        return QString::number(value, 'f', 0);
    }
    return size >= 1.0 || size == 0.0 ? QString::number(value, 'f', 2)
                                      : QString::number(value, 'g', 4);
}
