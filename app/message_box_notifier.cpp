/*
 * Shows the notifier's messages in a modal box over m_parent; ShowMessage is ShowDetailedMessage
 * with an empty detail, and a detail is shown as the box's informative text.
 */
#include "app/message_box_notifier.h"

#include <QMessageBox>

void MessageBoxNotifier::ShowMessage(const std::string& text, MessageIcon icon) {
    ShowDetailedMessage(text, icon, {});
}

void MessageBoxNotifier::ShowDetailedMessage(const std::string& text, MessageIcon icon,
                                             const std::string& detail) {
    QMessageBox box(icon == MessageIcon::kError ? QMessageBox::Critical : QMessageBox::NoIcon,
                    QStringLiteral("Grafton"), QString::fromStdString(text), QMessageBox::Ok,
                    m_parent);
    // An empty detail leaves the box with its main text only.
    if (!detail.empty()) {
        box.setInformativeText(QString::fromStdString(detail));
    }
    box.exec();
}
