#pragma once

#include <cstdio>

#include "platform/notifier.h"

// The command line's notifier: every message goes to standard error as one line, the particulars
// of a failure (the file and the reason) in place of the window's message.
class StderrNotifier : public Notifier {
public:
    void ShowMessage(const std::string& text, MessageIcon) override {
        std::fprintf(stderr, "grafton: %s\n", text.c_str());
    }
    void ShowDetailedMessage(const std::string& text, MessageIcon icon,
                             const std::string& detail) override {
        ShowMessage(detail.empty() ? text : detail, icon);
    }
};
