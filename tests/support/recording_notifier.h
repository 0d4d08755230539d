#pragma once

#include <string>
#include <vector>

#include "platform/notifier.h"

// Keeps every message the engine or the document shows, in order.
class RecordingNotifier : public Notifier {
public:
    struct Message {
        std::string text;
        MessageIcon icon;
        std::string detail;  // the file and the reason, where the sender gave them
    };
    void ShowMessage(const std::string& text, MessageIcon icon) override {
        messages.push_back({text, icon, {}});
    }
    void ShowDetailedMessage(const std::string& text, MessageIcon icon,
                             const std::string& detail) override {
        messages.push_back({text, icon, detail});
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Message& message : messages)
            texts.push_back(message.text);
        return texts;
    }
    std::vector<Message> messages;
};
