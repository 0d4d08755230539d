#pragma once

#include <QApplication>
#include <QTest>
#include <memory>
#include <string>

#include "app/graftonapp.h"
#include "app/mainframe.h"

class Notifier;

// The whole program started as a user starts it, on `file` (empty: no directory), with its
// settings in `configDirectory` and its messages going to `notifier` (null: message boxes); with
// `activate`, its window brought forward and active. Null when start-up failed or the window did
// not become active. The one start of the program for the tests and the benchmarks alike.
inline std::unique_ptr<CGraftonApp> StartApp(const std::string& configDirectory, Notifier* notifier,
                                             const QString& file, bool splash = false,
                                             bool activate = true) {
    auto app = std::make_unique<CGraftonApp>(QString::fromStdString(configDirectory), notifier);
    CGraftonApp::StartOptions options;
    options.file = file;
    options.showSplash = splash;
    if (!app->InitInstance(options)) {
        return nullptr;
    }
    QApplication::processEvents();
    if (activate) {
        app->Frame().activateWindow();
        if (!QTest::qWaitForWindowActive(&app->Frame())) {
            return nullptr;
        }
    }
    return app;
}
