#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "tests/monkey/monkey_quotes.h"
#include "tests/support/temp_dir.h"

class CGraftonApp;
class QWidget;
class QWindow;

// A seeded random user of the whole program, offscreen: keys from the program's shortcuts and
// the dialogs' keys, clicks and wheel turns at random places, every command (dialogs opened,
// used and cancelled), good and broken quote directories opened, slide shows, print preview, the
// open directory's files damaged under the program. Every input is posted, never sent, so that a
// dialog's own event loop keeps the monkey going inside it.
class Monkey : public QObject {
    Q_OBJECT

public:
    struct Options {
        std::uint64_t seed = 1;
        std::chrono::milliseconds duration{5000};
        long long maxEvents = -1;  // stop after this many events as well (-1: no limit)
        bool trace = false;        // every event on the standard error as it is made
    };
    explicit Monkey(const Options& options);
    ~Monkey() override;

    // Runs the program under the monkey until the time is up; false when a check failed.
    bool Run();

    long long Events() const { return m_events; }
    // How often each kind of event was made, by name.
    const std::map<std::string, long long>& Counts() const { return m_counts; }
    // The checks that failed, with the events that led to them.
    const std::vector<std::string>& Failures() const { return m_failures; }
    // Increases with every step; a watchdog reads it from another thread.
    const std::atomic<long long>& Heartbeat() const { return m_heartbeat; }
    // The last events, newest last, for a report.
    std::string RecentEvents() const;

private:
    void Step();
    void StartProgram();
    void StopProgram();
    bool WindingDown() const;
    static bool AtTopLevel();

    void OnMainWindow();
    void OnModal(QWidget* modal);
    void OnPopup(QWidget* popup);
    void OnSlideShow(QWidget* show);
    void OnHelpWindow(QWidget* help);
    void CloseSomething(QWidget* modal, QWidget* popup, QWidget* show);

    void Deliver(QWidget* window, std::function<void(QWindow*)> event);
    void PostKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void PostMove(QWidget* widget, QPoint at);
    void PostClick(QWidget* window, Qt::MouseButton button, bool twice);
    void PostWheel(QWidget* window);
    void RandomKey(QWidget* target, bool dialog);
    void TriggerRandomCommand();
    void CheckInvariants();
    void Note(const std::string& kind, const std::string& detail = std::string());

    int Pick(int count) { return static_cast<int>(m_random() % static_cast<unsigned>(count)); }
    bool Chance(int percent) { return Pick(100) < percent; }

    Options m_options;
    std::mt19937_64 m_random;
    TempDir m_config;
    TempDir m_output;
    std::unique_ptr<MonkeyQuotes> m_quotes;
    std::unique_ptr<CGraftonApp> m_app;
    QTimer m_timer;
    bool m_starting = false;  // the program's start-up runs (it may show a message box)
    std::chrono::steady_clock::time_point m_end;
    long long m_events = 0;
    std::atomic<long long> m_heartbeat{0};
    std::map<std::string, long long> m_counts;
    std::vector<std::string> m_failures;
    std::vector<std::string> m_recent;  // a ring of the last events
    std::size_t m_recentNext = 0;
    int m_clock = 0;  // the input events' time stamps, in milliseconds
};
