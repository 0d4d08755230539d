// The GUI monkey: a seeded random user of the whole program, offscreen.
//   gui_monkey [--seed N] [--seconds S] [--events N] [--trace]
// Prints what it did and exits 1 when a check failed; a hang (no step for a minute) aborts with
// the last events. Run long under the sanitizers: the sanitizers find what the checks cannot.

#include <QApplication>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tests/monkey/monkey.h"

namespace {

// Aborts when the monkey's steps stop for `limit`: a modal loop that swallowed it, or a hang.
// Stopped and joined before the monkey goes, so it never reads a monkey that is gone.
class Watchdog {
public:
    Watchdog(const Monkey& monkey, std::chrono::seconds limit)
        : m_thread([this, &monkey, limit] { Watch(monkey, limit); }) {}
    ~Watchdog() {
        m_stop = true;
        m_thread.join();
    }

private:
    void Watch(const Monkey& monkey, std::chrono::seconds limit) {
        long long last = -1;
        auto since = std::chrono::steady_clock::now();
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const long long beat = monkey.Heartbeat().load();
            const auto now = std::chrono::steady_clock::now();
            if (beat != last) {
                last = beat;
                since = now;
            } else if (now - since > limit) {
                std::fprintf(stderr, "monkey: no step for %lld s\n",
                             static_cast<long long>(limit.count()));
                std::abort();
            }
        }
    }

    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The offscreen platform's notes about what it cannot do (raise a window, grab the keyboard)
// would bury the report.
QtMessageHandler g_standardHandler = nullptr;

void QuietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!text.startsWith(QLatin1String("This plugin does not support"))) {
        g_standardHandler(type, context, text);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    Monkey::Options options;
    options.seed =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    for (int i = 1; i < argc; i += 2) {
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (std::strcmp(argv[i], "--trace") == 0) {
            options.trace = true;
            --i;
        } else if (std::strcmp(argv[i], "--seed") == 0) {
            options.seed = std::strtoull(value, nullptr, 10);
        } else if (std::strcmp(argv[i], "--seconds") == 0) {
            options.duration = std::chrono::milliseconds(
                static_cast<long long>(std::strtod(value, nullptr) * 1000.0));
        } else if (std::strcmp(argv[i], "--events") == 0) {
            options.maxEvents = std::strtoll(value, nullptr, 10);
        } else {
            std::fprintf(stderr,
                         "usage: gui_monkey [--seed N] [--seconds S] [--events N] [--trace]\n");
            return 2;
        }
    }
    g_standardHandler = qInstallMessageHandler(QuietPlatformNotes);
    QApplication application(argc, argv);
    std::printf("monkey: seed %llu, %.1f s\n", static_cast<unsigned long long>(options.seed),
                static_cast<double>(options.duration.count()) / 1000.0);
    std::fflush(stdout);
    Monkey monkey(options);
    const auto start = std::chrono::steady_clock::now();
    bool passed = false;
    {
        const Watchdog watchdog(monkey, std::chrono::seconds(60));
        passed = monkey.Run();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("monkey: %lld events in %.1f s (seed %llu)\n", monkey.Events(), seconds,
                static_cast<unsigned long long>(options.seed));
    for (const auto& [kind, count] : monkey.Counts()) {
        std::printf("  %-22s %lld\n", kind.c_str(), count);
    }
    for (const std::string& failure : monkey.Failures()) {
        std::printf("FAILED: %s\n", failure.c_str());
    }
    return passed ? 0 : 1;
}
