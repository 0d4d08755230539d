#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "app/export_commands.h"
#include "app/print_orientation.h"
#include "dialogs/backtest_dialog.h"
#include "dialogs/relative_strength_dialog.h"
#include "dialogs/scan_dialog.h"
#include "settings/recent_files.h"

class CGraftonDoc;
class DrawingKeeper;
class CompareCommands;
class CGraftonView;
class CMainFrame;
class SplashLifetime;
class SymbolListDock;
class WatchLists;
class HelpWindow;
class MessageBoxNotifier;
class Notifier;
class QPrinter;
class SettingsStore;

// The application: start-up (settings, splash, recent files, document, frame and view, command
// line) and the application-wide commands.
class CGraftonApp : public QObject {
    Q_OBJECT

public:
    // `configDirectory`: where the settings live (empty: the user's configuration directory).
    // Messages go to message boxes, or to `notifier` when one is given.
    explicit CGraftonApp(const QString& configDirectory = QString(), Notifier* notifier = nullptr);
    ~CGraftonApp() override;

    struct StartOptions {
        QString file;  // a file named on the command line
        bool showSplash = true;
        QString formulasFolder;  // empty: Formulas/ in the data folder
    };
    // Runs the start-up; false when it fails and the program should end.
    bool InitInstance(const StartOptions& options);

    // File, Open (and the recent files, the command line, a dropped file) with `path`.
    bool OpenDocumentFile(const QString& path);

    void OnFileOpen();
    void OnFileNew();
    void OnFilePrintSetup();
    void OnHelpIndex();
    void OnAppAbout();
    // The view's Slide Show command: the dialog, then the full-screen show.
    void OnViewSlideShow();
    // Tools > Scan: the one scan dialog of the window, shown and brought to the front.
    void OnToolsScan();
    CScanDialog* ScanDialog() const { return m_scanDialog; }
    // Tools > Backtest: the one backtest dialog of the window, shown and brought to the front
    // (app/backtest_window.cpp).
    void OnToolsBacktest();
    // Tools > Relative Strength: the one table of the window, shown and brought to the front.
    void OnToolsRelativeStrength();
    CRelativeStrengthDialog* RelativeStrengthDialog() const { return m_relativeStrength; }
    CBacktestDialog* BacktestDialog() const { return m_backtestDialog; }

    // View > Compare With...: asks for a security and adds it (app/compare_window.cpp).
    void OnCompareWith();
    // Adds the security a user names to the comparison; false after saying why.
    bool CompareWith(const QString& symbol);
    CompareCommands& Compare() { return *m_compare; }

    CGraftonDoc& Document() { return *m_document; }
    CMainFrame& Frame() { return *m_frame; }
    CGraftonView& View() { return *m_view; }
    SettingsStore& Settings() { return *m_settings; }
    QPrinter& Printer() { return *m_printer; }
    ExportCommands& Export() { return *m_export; }
    // The symbol list beside the chart and the watch lists of the open directory.
    SymbolListDock& SymbolList() { return *m_symbolList; }
    WatchLists& Lists() { return *m_watchLists; }
    // The drawings of the security on show.
    DrawingKeeper& Drawings() { return *m_drawings; }
    QStringList RecentFiles() const { return m_recentFiles.Paths(); }
    bool SplashShowing() const;

    // The visited state of the About box's links, for the whole run.
    int emailLinkVisited = 0;
    int webLinkVisited = 0;

private:
    void CreateWindows();
    void ConnectCommands();
    void ConnectHistoryCommands();
    void ConnectLookCommands();
    void ConnectDrawingCommands();
    void ConnectCompareCommands();
    void RestoreChartView();
    void StoreChartView();
    void RemoveSplash();

    std::unique_ptr<SettingsStore> m_settings;
    // Where the watch lists live: Grafton's data folder, or beside a test's settings.
    QString m_dataFolder;
    QString m_formulasFolder;  // --formulas DIR; empty: Formulas/ in the data folder
    std::unique_ptr<WatchLists> m_watchLists;
    SymbolListDock* m_symbolList = nullptr;  // owned by the frame
    std::unique_ptr<MessageBoxNotifier> m_messageBoxes;
    Notifier* m_notifier;
    std::unique_ptr<CGraftonDoc> m_document;
    std::unique_ptr<DrawingKeeper> m_drawings;  // of the document's engine
    std::unique_ptr<CompareCommands> m_compare;
    std::unique_ptr<CMainFrame> m_frame;
    CGraftonView* m_view = nullptr;  // owned by the frame
    std::unique_ptr<QPrinter> m_printer;
    PrintOrientation m_printOrientation;
    std::unique_ptr<ExportCommands> m_export;
    RecentFileList m_recentFiles;
    std::unique_ptr<SplashLifetime> m_splash;
    QPointer<HelpWindow> m_help;
    QPointer<CScanDialog> m_scanDialog;
    QPointer<CBacktestDialog> m_backtestDialog;
    QPointer<CRelativeStrengthDialog> m_relativeStrength;
};
