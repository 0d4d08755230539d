#pragma once

class QDialog;

// The dialogs keep the size their controls give them: the window cannot be resized and offers
// no maximise button.
void MakeFixedSize(QDialog& dialog);
