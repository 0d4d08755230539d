#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "platform/notifier.h"

class CBars;
class ChartNavigator;

// A batch of the command line over every security of a directory (--render --all, --dump --all):
// one pass over the table (quotes/security_pass.h) on both cores, a progress line on standard
// error while it runs, and the failures listed in row order at the end.

// The failures of one worker of a batch, each with its row: the particulars (the file and the
// reason) where the engine gave them.
class FailureCollector : public Notifier {
public:
    struct Failure {
        int row;
        std::string text;
    };
    void SetRow(int row, std::string symbol) {
        m_row = row;
        m_symbol = std::move(symbol);
        failures.clear();
    }
    void ShowMessage(const std::string& text, MessageIcon) override {
        failures.push_back({m_row, m_symbol.empty() ? text : m_symbol + ": " + text});
    }
    void ShowDetailedMessage(const std::string& text, MessageIcon icon,
                             const std::string& detail) override {
        ShowMessage(detail.empty() ? text : detail, icon);
    }
    std::vector<Failure> failures;

private:
    int m_row = -1;
    std::string m_symbol;
};

// "Rendering 120 of 532" on standard error while a batch runs, when that is a terminal: written
// over itself, and cleared at the end so that what follows starts on a clean line.
class ProgressLine {
public:
    explicit ProgressLine(const char* verb);
    void Show(int done, int total);
    void Clear();

private:
    const char* m_verb;
    bool m_shown;
    int m_length = 0;
};

// What a batch does with one security, loaded in `bars` (its row and its symbol in UTF-8): the
// file it writes goes into the batch's folder; a failure goes to `collector`.
using BatchStep = std::function<void(CBars& bars, ChartNavigator& navigator, int row,
                                     const std::string& symbol, FailureCollector& collector)>;

// Makes `folder` (a folder that takes no file is told once), then opens the directory of
// `masterPath` in an engine per thread and runs `step` on every security that loads, row by row
// (each row its own security, never another of its symbol), showing "<verb> 120 of 532" on
// standard error when that is a terminal. A folder that stops taking files meanwhile (removed,
// full) ends the batch and is told once. Returns 0 when every security was done, 1 when some
// failed: each failure is printed, then "N of the <noun> could not be written".
int RunBatch(const QString& masterPath, const QString& folder, const char* verb, const char* noun,
             const BatchStep& step);
