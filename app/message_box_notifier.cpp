#include "app/message_box_notifier.h"

#include <QMessageBox>

void MessageBoxNotifier::ShowMessage(const std::string& text, MessageIcon icon) {
    QMessageBox box(icon == MessageIcon::kError ? QMessageBox::Critical : QMessageBox::NoIcon,
                    QStringLiteral("Grafton"), QString::fromLocal8Bit(text.c_str()),
                    QMessageBox::Ok, m_parent);
    box.exec();
}
