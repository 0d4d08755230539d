#pragma once

#include <string>

// How the engine and the document tell the user something: a modal message with an OK button,
// shown with the error icon or with none. The window shows a message box, the command line prints
// to standard error, tests record the messages.
enum class MessageIcon { kNone, kError };

class Notifier {
public:
    virtual ~Notifier() = default;
    virtual void ShowMessage(const std::string& text, MessageIcon icon) = 0;
};
