#pragma once

#include <QString>
#include <QTableWidgetItem>

// The numbers of the tables of Tools > Scan and Tools > Backtest: shown short, sorted by value.

// A table cell that sorts by the number it shows (no value below every number), or by its text.
class ValueItem : public QTableWidgetItem {
public:
    ValueItem(const QString& text, double value);
    bool operator<(const QTableWidgetItem& other) const override;
};

// A value as a table shows it: two decimals (RSI 28.34, a change of 4.61 %), four significant
// digits below 1 (0.001234), none from a million on; nothing for no value (NaN). Infinity as
// "inf".
QString ShownValue(double value);
