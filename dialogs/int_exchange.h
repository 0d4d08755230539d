#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// Integer fields of a dialog, exchanged with the framework's standard rules: the text must be a
// whole number (blanks around it allowed), and, on the way out, lie within the bounds. A failure
// shows the standard message, puts the focus back on the edit with its text selected, and the
// exchange stops there.

// "%d" with nothing but blanks after it; false for anything else, or beyond int.
bool ParseDialogInt(const QString& text, int& value);

// Reads `edit` into `value`; false (after the message) when it is not an integer in
// [low, high].
bool ExchangeIntOut(QWidget* dialog, QLineEdit* edit, int& value, int low, int high);

inline constexpr const char* kNotAnInteger = "Please enter an integer.";
// "Please enter an integer between LOW and HIGH."
QString OutOfRangeMessage(int low, int high);
