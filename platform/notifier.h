#pragma once

#include <string>

// How the engine and the document tell the user something: a modal message with an OK button,
// shown with the error icon or with none. The window shows a message box, the command line prints
// to standard error, tests record the messages. Texts are UTF-8.
enum class MessageIcon { kNone, kError };

class Notifier {
public:
    virtual ~Notifier() = default;
    virtual void ShowMessage(const std::string& text, MessageIcon icon) = 0;
    // A message with the particulars of what failed: the file and the reason in words ("/q/F2.DAT:
    // No such file or directory"). The window shows them on a second line; the command line
    // prints them instead of the message. By default the message alone.
    virtual void ShowDetailedMessage(const std::string& text, MessageIcon icon,
                                     const std::string& detail) {
        (void)detail;
        ShowMessage(text, icon);
    }
};
