/*
 * Parses dialog text as an optional sign and decimal digits that fit an int, blanks around it
 * allowed, and checks a field's value against bounds, telling the user in a warning box and
 * returning the focus to the field when either check fails.
 */
#include "dialogs/int_exchange.h"

#include <QLineEdit>
#include <QMessageBox>
#include <climits>

bool ParseDialogInt(const QString& text, int& value) {
    const QString trimmed = text.trimmed();
    int i = 0;
    const int size = static_cast<int>(trimmed.size());
    bool negative = false;
    if (i < size && (trimmed[i] == QLatin1Char('-') || trimmed[i] == QLatin1Char('+'))) {
        negative = trimmed[i] == QLatin1Char('-');
        ++i;
    }
    // Empty text or a sign alone is not a number.
    if (i == size) {
        return false;
    }
    long long magnitude = 0;
    for (; i < size; ++i) {
        if (trimmed[i] < QLatin1Char('0') || trimmed[i] > QLatin1Char('9')) {
            return false;
        }
        magnitude = magnitude * 10 + (trimmed[i].unicode() - '0');
        // Accumulation stops once the magnitude passes INT_MAX + 1, the size of INT_MIN, so the
        // long long cannot overflow; with a 32-bit int "-2147483648" is accepted, while
        // "+2147483648" gets past here and fails the range check below.
        if (magnitude > static_cast<long long>(INT_MAX) + 1) {
            return false;
        }
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX || signedValue < INT_MIN) {
        return false;
    }
    value = static_cast<int>(signedValue);
    return true;
}

QString OutOfRangeMessage(int low, int high) {
    return QStringLiteral("Please enter an integer between %1 and %2.").arg(low).arg(high);
}

bool ExchangeIntOut(QWidget* dialog, QLineEdit* edit, int& value, int low, int high) {
    int read = 0;
    QString message;
    if (!ParseDialogInt(edit->text(), read)) {
        message = QLatin1String(kNotAnInteger);
    } else if (read < low || read > high) {
        // An out-of-range number is still written to value before false is returned.
        value = read;
        message = OutOfRangeMessage(low, high);
    } else {
        value = read;
        return true;
    }
    QMessageBox box(QMessageBox::Warning, dialog->windowTitle(), message, QMessageBox::Ok, dialog);
    box.exec();
    edit->setFocus();
    edit->selectAll();
    return false;
}
