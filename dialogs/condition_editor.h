#pragma once

#include <QComboBox>
#include <QLabel>
#include <QStringList>

class SettingsStore;

// Writing conditions of the scan language, as Tools > Scan and Tools > Backtest share it: a
// condition's field whose list offers the conditions last run, the line that tells a fault with a
// caret under its column, and the list of ready examples.

// An editable condition whose list offers the conditions last run, kept in the settings: the one
// run last first, at most kKept.
class ConditionBox : public QComboBox {
public:
    static constexpr int kKept = 10;

    explicit ConditionBox(const QString& placeholder, QWidget* parent = nullptr);

    // The condition written, without the blanks around it.
    QString Condition() const;
    // The conditions kept under `keyPattern` ("Condition%1", numbered from 1) in `section`, the
    // one run last written in the field (an optional condition left empty comes back empty).
    void LoadKept(const SettingsStore& settings, const QString& section, const QString& keyPattern);
    // The condition written put first among the kept ones, and those stored.
    void Keep(SettingsStore& settings, const QString& section, const QString& keyPattern);
    // The cursor at `position` of the condition (where a fault lies) and the focus in the field.
    void PointAt(int position);
};

// The line under the conditions: a note in the dialog's font, or a fault in the language in a
// fixed font and red, so that the caret DescribeScanError draws stands under its column.
class ConditionMessage : public QLabel {
public:
    explicit ConditionMessage(QWidget* parent = nullptr);

    void ShowNote(const QString& text);
    void ShowFault(const QString& text);
};

// A list that offers "Ready examples..." and then `titles`: a picked title's index is one more
// than its place among `titles`.
QComboBox* MakeExamplesBox(const QStringList& titles, QWidget* parent);
