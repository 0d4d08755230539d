/*
 * Supplies the condition field, message line and examples list shared by the scan and backtest
 * dialogs. A ConditionBox loads its history from numbered keys of a settings section and, after a
 * run, stores the current condition first followed by the earlier distinct ones, rebuilding its
 * list to match; the message line switches between a plain note and a red fixed-font fault.
 */
#include "dialogs/condition_editor.h"

#include <QFontDatabase>
#include <QLineEdit>

#include "platform/settings_store.h"

ConditionBox::ConditionBox(const QString& placeholder, QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // NoInsert keeps Enter from adding the typed text to the list; the list changes only through
    // LoadKept and Keep.
    setInsertPolicy(QComboBox::NoInsert);
    setMinimumContentsLength(48);
    lineEdit()->setPlaceholderText(placeholder);
}

QString ConditionBox::Condition() const {
    return currentText().trimmed();
}

void ConditionBox::LoadKept(const SettingsStore& settings, const QString& section,
                            const QString& keyPattern) {
    clear();
    QString last;
    for (int i = 1; i <= kKept; ++i) {
        const QString condition = settings.GetString(section, keyPattern.arg(i), QString());
        // Key 1 holds the condition run last; it returns to the field even when empty, while empty
        // or repeated entries stay out of the list.
        if (i == 1) {
            last = condition;
        }
        if (!condition.isEmpty() && findText(condition) < 0) {
            addItem(condition);
        }
    }
    // With no item current, the field shows `last` itself rather than the first item.
    setCurrentIndex(-1);
    setEditText(last);
}

void ConditionBox::Keep(SettingsStore& settings, const QString& section,
                        const QString& keyPattern) {
    // The condition just run first (empty where an optional one was left out), then the others,
    // each once.
    const QString current = Condition();
    QStringList kept = {current};
    for (int i = 0; i < count() && kept.size() < kKept; ++i) {
        if (!itemText(i).isEmpty() && !kept.contains(itemText(i))) {
            kept << itemText(i);
        }
    }
    for (int i = 0; i < kKept; ++i) {
        // All kKept keys are written; value() gives an empty string past the end, so with 3 kept
        // conditions keys 4 to 10 are emptied.
        settings.SetString(section, keyPattern.arg(i + 1), kept.value(i));
    }
    clear();
    for (const QString& condition : kept) {
        if (!condition.isEmpty()) {
            addItem(condition);
        }
    }
    setCurrentIndex(-1);
    setEditText(current);
}

void ConditionBox::PointAt(int position) {
    setFocus();
    lineEdit()->setCursorPosition(position);
}

ConditionMessage::ConditionMessage(QWidget* parent) : QLabel(parent) {
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setWordWrap(false);
}

void ConditionMessage::ShowNote(const QString& text) {
    setFont(QFont());
    setStyleSheet(QString());
    setText(text);
}

void ConditionMessage::ShowFault(const QString& text) {
    // Monospaced, so that the caret stands under the place it points at.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setStyleSheet(QStringLiteral("color: #b00000"));
    setText(text);
}

QComboBox* MakeExamplesBox(const QStringList& titles, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->addItem(QStringLiteral("Ready examples..."));
    box->addItems(titles);
    return box;
}
