#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/notifier.h"

// The window's notifier: a modal message box with an OK button, titled "Grafton", with the
// critical icon for errors and no icon otherwise.
class MessageBoxNotifier : public Notifier {
public:
    void SetParent(QWidget* parent) { m_parent = parent; }
    void ShowMessage(const std::string& text, MessageIcon icon) override;
    // The particulars go on a second line, below the message.
    void ShowDetailedMessage(const std::string& text, MessageIcon icon,
                             const std::string& detail) override;

private:
    QPointer<QWidget> m_parent;
};
