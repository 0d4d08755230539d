#include "app/watch_list_name_dialog.h"

#include <QApplication>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>

namespace {

// Room beside the title in a title bar: an icon on the left and three buttons on the right, in
// the common window managers' themes.
constexpr int kTitleBarExtras = 160;

// The width the dialog needs for `title` in a title bar.
int WatchListNameDialogWidth(const QWidget& dialog, const QString& title) {
    // Title bars use a bold font a little larger than the dialog's, in most themes.
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const int titleWidth = std::max(QFontMetrics(titleFont).horizontalAdvance(title),
                                    dialog.fontMetrics().horizontalAdvance(title));
    return titleWidth * 5 / 4 + kTitleBarExtras;
}

}  // namespace

QString AskWatchListName(QWidget* parent, const QString& title, const QString& label,
                         const QString& text, bool* ok) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(text);
    dialog.setInputMode(QInputDialog::TextInput);
    // The dialog takes its size from its layout: the name's field is made wide enough.
    if (auto* field = dialog.findChild<QLineEdit*>()) {
        const QMargins margins = dialog.layout() != nullptr ? dialog.layout()->contentsMargins()
                                                            : QMargins(12, 12, 12, 12);
        field->setMinimumWidth(WatchListNameDialogWidth(dialog, title) - margins.left() -
                               margins.right());
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (ok != nullptr) {
        *ok = accepted;
    }
    return accepted ? dialog.textValue() : QString();
}
