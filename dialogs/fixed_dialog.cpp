/*
 * Fixes a dialog at its layout's size and drops the maximise button; without a layout only the
 * button goes.
 */
#include "dialogs/fixed_dialog.h"

#include <QDialog>
#include <QLayout>

void MakeFixedSize(QDialog& dialog) {
    if (QLayout* layout = dialog.layout()) {
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }
    dialog.setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    dialog.setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
}
