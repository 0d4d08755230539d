#pragma once

#include <cstdio>

#include "platform/notifier.h"

// The command line's notifier: every message goes to standard error as one line.
class StderrNotifier : public Notifier {
public:
    void ShowMessage(const std::string& text, MessageIcon) override {
        std::fprintf(stderr, "grafton: %s\n", text.c_str());
    }
};
