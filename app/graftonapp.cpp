/*
 * Builds and wires the application. The constructor picks the settings store, a notifier and the
 * data folder. InitInstance imports legacy settings into a newly created settings key, may show a
 * splash, creates the windows, then opens the given file or a new document. CreateWindows makes
 * the document, drawing keeper, frame, chart view, exporter, watch lists and symbol list, connects
 * the menu actions to their handlers and restores the last period, crosshair and looks, which
 * StoreChartView writes back after each change. The destructor tears these down in a fixed order,
 * window before document before settings.
 */
#include "app/graftonapp.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTimer>
#include <QWhatsThis>

#include "app/compare_commands.h"
#include "app/dock_width_limit.h"
#include "app/drawing_keeper.h"
#include "app/graftondoc.h"
#include "app/help_window.h"
#include "app/mainframe.h"
#include "app/message_box_notifier.h"
#include "app/scan_watch_list.h"
#include "app/splash.h"
#include "app/symbol_list_dock.h"
#include "chart/bars.h"
#include "dialogs/aboutdlg.h"
#include "dialogs/sshowdlg.h"
#include "lists/watch_lists.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "quotes/quote_file.h"
#include "res/app_icon.h"
#include "res/command_ids.h"
#include "res/command_table.h"
#include "settings/chart_view_settings.h"
#include "view/graftonview.h"

// A notifier passed in takes the place of the message boxes, yet the message boxes are still
// created, so one is always at hand.
CGraftonApp::CGraftonApp(const QString& configDirectory, Notifier* notifier)
    : m_settings(std::make_unique<SettingsStore>(configDirectory)),
      m_messageBoxes(std::make_unique<MessageBoxNotifier>()),
      m_notifier(notifier != nullptr ? notifier : m_messageBoxes.get()),
      m_recentFiles(*m_settings) {
    // Without a config directory the data folder is the default one; with one, data sits under its
    // "data" subfolder.
    m_dataFolder = configDirectory.isEmpty() ? WatchLists::DefaultDataFolder()
                                             : configDirectory + QStringLiteral("/data");
}

CGraftonApp::~CGraftonApp() {
    // The splash goes first because its callback touches m_frame.
    m_splash.reset();
    // The window goes first, then the document with its chart engine, then the settings.
    m_frame.reset();
    // The keeper goes before the document because its destructor calls into the document's bars.
    m_drawings.reset();
    m_document.reset();
    m_settings.reset();
}

bool CGraftonApp::InitInstance(const StartOptions& options) {
    const SettingsStore::OpenResult key =
        m_settings->OpenKey(QLatin1String(SettingsKeys::kProductKeyPath));
    // The legacy INI file is imported only when the key opened and was newly created, that is on
    // the first run.
    if (key.ok && key.created) {
        const QString legacy = m_settings->LegacyIniPath();
        if (!legacy.isEmpty()) {
            m_settings->ImportIniFile(legacy);
        }
    }
    if (options.showSplash) {
        // The callback repaints the frame only once it exists; before CreateWindows it does
        // nothing.
        m_splash = std::make_unique<SplashLifetime>([this] {
            if (m_frame) {
                m_frame->update();
            }
        });
    }
    m_recentFiles.Load();
    m_formulasFolder = options.formulasFolder;
    // The windows must exist before a file is opened, because opening reports to the frame.
    CreateWindows();

    if (!options.file.isEmpty()) {
        // A file that fails to open removes the splash and returns false without ever showing the
        // frame.
        if (!OpenDocumentFile(options.file)) {
            RemoveSplash();
            return false;
        }
    } else {
        OnFileNew();
    }
    m_frame->show();
    m_frame->activateWindow();
    if (m_splash) {
        // The splash countdown starts only once the frame is on screen.
        m_splash->StartCountdown();
    }
    return true;
}

void CGraftonApp::CreateWindows() {
    m_document = std::make_unique<CGraftonDoc>(*m_settings, *m_notifier);
    // A formulas folder given at start wins over the "Formulas" subfolder of the data folder.
    m_document->SetFormulasFolder(
        m_formulasFolder.isEmpty() ? m_dataFolder + QStringLiteral("/Formulas") : m_formulasFolder);
    // The keeper listens to the document's bars, so it is made right after the document.
    m_drawings = std::make_unique<DrawingKeeper>(m_document->Bars(), *m_notifier, m_dataFolder);
    m_frame = std::make_unique<CMainFrame>(*m_document);
    m_frame->setWindowIcon(AppIcon());
    // From here on, message boxes are parented to the frame.
    m_messageBoxes->SetParent(m_frame.get());
    // The view becomes the frame's central widget and so is parented to the frame.
    m_view = new CGraftonView(m_document->Bars(), m_document->Navigator(), m_frame.get());
    m_frame->setCentralWidget(m_view);
    // For measuring start-up: end the program once the first chart has been painted.
    if (qEnvironmentVariableIsSet("GRAFTON_EXIT_AFTER_FIRST_CHART")) {
        // The quit is queued with a zero timer so the painting that emitted ChartDrawn finishes
        // first; a chart drawn with no series loaded does not count.
        QObject::connect(m_view, &CGraftonView::ChartDrawn, this, [this] {
            if (m_document->Bars().IsSeriesLoaded()) {
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            }
        });
    }
    // Each Changed of the keeper repaints the view; qOverload picks the update that takes no
    // arguments.
    QObject::connect(m_drawings.get(), &DrawingKeeper::Changed, m_view,
                     qOverload<>(&QWidget::update));
    m_view->setFocus();
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_export = std::make_unique<ExportCommands>(*m_view, m_document->Bars(), *m_settings,
                                                *m_notifier, m_frame.get());
    m_watchLists = std::make_unique<WatchLists>(m_dataFolder);
    m_symbolList = new SymbolListDock(*m_frame, *m_document, *m_view, *m_watchLists);
    // The lambda holds a QPointer, so once the dock is gone the view gets nullopt instead of a
    // call on a deleted object.
    m_view->SetRowOrder([list = QPointer<SymbolListDock>(m_symbolList)](
                            int tableRow, int steps) -> std::optional<int> {
        return list ? list->RowInOrder(tableRow, steps) : std::nullopt;
    });
    new DockWidthLimit(*m_frame, *m_symbolList);
    m_frame->PlaceOnScreen();
    m_frame->SetRecentFiles(m_recentFiles.Paths());
    ConnectCommands();
    ConnectHistoryCommands();
    ConnectCompareCommands();
    // Runs after the commands are connected, so the crosshair's setChecked there also reaches its
    // toggled handler.
    RestoreChartView();
}

void CGraftonApp::ConnectHistoryCommands() {
    CMainFrame& frame = *m_frame;
    // Each connection uses the frame as its context, so it ends when the frame is destroyed.
    auto on = [&frame](int id, auto handler) {
        QObject::connect(frame.Action(id), &QAction::triggered, &frame, handler);
    };
    for (const CommandInfo* command : CommandsOf(CommandGroup::kPeriod)) {
        // Each period command carries its period in `value`; choosing it sets the view's period
        // and stores the view settings.
        on(command->id, [this, period = static_cast<BarPeriod>(command->value)] {
            m_view->SetPeriod(period);
            StoreChartView();
        });
    }
    // Connected to toggled, not triggered, so a setChecked from code runs this handler as well.
    QObject::connect(frame.Action(ID_VIEW_CROSSHAIR), &QAction::toggled, &frame,
                     [this](bool shown) {
                         m_view->ShowCrosshair(shown);
                         StoreChartView();
                     });
    ConnectLookCommands();
    ConnectDrawingCommands();
    on(ID_VIEW_ZOOM_IN, [this] { m_view->ZoomBy(+1); });
    on(ID_VIEW_ZOOM_OUT, [this] { m_view->ZoomBy(-1); });
    on(ID_VIEW_ZOOM_RESET, [this] { m_view->ResetZoom(); });
    on(ID_VIEW_FIT_HISTORY, [this] { m_view->FitHistory(); });
    // +1 moves back into older bars and -1 forward, as with zooming in and out.
    on(ID_VIEW_SCROLL_BACK, [this] { m_view->ScrollPages(+1); });
    on(ID_VIEW_SCROLL_FORWARD, [this] { m_view->ScrollPages(-1); });
    on(ID_VIEW_SCROLL_OLDEST, [this] { m_view->ScrollToOldest(); });
    on(ID_VIEW_SCROLL_NEWEST, [this] { m_view->ScrollToNewest(); });
}

// The period and the crosshair of the last session.
void CGraftonApp::RestoreChartView() {
    // The stored settings are read together with the bars' current looks.
    const ChartViewSettings view =
        ReadChartViewSettings(*m_settings, m_document->Bars().GetChartLooks());
    m_view->SetPeriod(view.period);
    m_frame->SetPeriodChecked(view.period);
    // setChecked emits toggled only when the state changes, so ShowCrosshair is called directly to
    // cover the unchanged case.
    m_frame->Action(ID_VIEW_CROSSHAIR)->setChecked(view.crosshair);
    m_view->ShowCrosshair(view.crosshair);
    m_document->Bars().SetChartLooks(view.looks);
    m_frame->SetLooksChecked(view.looks);
}

void CGraftonApp::StoreChartView() {
    StoreChartViewSettings(
        {m_view->Period(), m_view->CrosshairShown(), m_document->Bars().GetChartLooks()},
        *m_settings);
}

// The style, the scale, the axis labels and the grid: the engine's looks, kept in the settings,
// drawn wherever the chart goes; and the chart's own commands in its right-button menu.
void CGraftonApp::ConnectLookCommands() {
    CMainFrame& frame = *m_frame;
    // Copies the looks, lets `edit` alter the copy, writes it back to the bars, stores all view
    // settings and repaints; every look command below goes through it.
    auto change = [this](auto edit) {
        ChartLooks looks = m_document->Bars().GetChartLooks();
        edit(looks);
        m_document->Bars().SetChartLooks(looks);
        StoreChartView();
        m_view->update();
    };
    for (const CommandInfo* command : CommandsOf(CommandGroup::kStyle)) {
        QObject::connect(frame.Action(command->id), &QAction::triggered, &frame,
                         [change, style = static_cast<ChartStyle>(command->value)] {
                             change([style](ChartLooks& looks) { looks.style = style; });
                         });
    }
    for (const CommandInfo* command : CommandsOf(CommandGroup::kScale)) {
        QObject::connect(frame.Action(command->id), &QAction::triggered, &frame,
                         [change, scale = static_cast<PriceScale>(command->value)] {
                             change([scale](ChartLooks& looks) { looks.scale = scale; });
                         });
    }
    // The key switches; the menu's items choose.
    QObject::connect(
        frame.Action(ID_VIEW_SCALE_LOG_TOGGLE), &QAction::triggered, &frame, [change, &frame] {
            // The toggle also updates the checked menu items, since the key command is not one of
            // the menu's choices.
            change([&frame](ChartLooks& looks) {
                looks.scale = looks.scale == PriceScale::kLogarithmic ? PriceScale::kLinear
                                                                      : PriceScale::kLogarithmic;
                frame.SetLooksChecked(looks);
            });
        });
    QObject::connect(
        frame.Action(ID_VIEW_AXIS_LABELS), &QAction::toggled, &frame,
        [change](bool on) { change([on](ChartLooks& looks) { looks.axisLabels = on; }); });
    QObject::connect(frame.Action(ID_VIEW_GRID), &QAction::toggled, &frame,
                     [change](bool on) { change([on](ChartLooks& looks) { looks.grid = on; }); });
    CMainFrame* window = m_frame.get();
    // Captures the frame as a raw pointer, so the view's menu calls straight into it.
    m_view->SetChartCommands([window](QMenu& menu) { window->AddChartCommands(menu); });
}

void CGraftonApp::ConnectCommands() {
    CMainFrame& frame = *m_frame;
    auto on = [&frame](int id, auto handler) {
        QObject::connect(frame.Action(id), &QAction::triggered, &frame, handler);
    };
    // A command that runs a dialog: the prompt of its menu item or toolbar button would stay in
    // the status bar after the dialog (the mouse left the button while the dialog had it), so the
    // idle text comes back.
    auto onDialog = [&frame](int id, auto handler) {
        // The inner lambda outlives this function, so it captures a pointer to the frame rather
        // than the local reference.
        CMainFrame* window = &frame;
        QObject::connect(frame.Action(id), &QAction::triggered, window, [window, handler] {
            handler();
            // An empty prompt brings back the status bar's idle text.
            window->ShowPrompt(QString());
        });
    };
    onDialog(ID_FILE_OPEN, [this] { OnFileOpen(); });
    on(ID_FILE_NEW, [this] { OnFileNew(); });
    // Closing and exiting both close the frame.
    on(ID_FILE_CLOSE, [this] { m_frame->close(); });
    on(ID_APP_EXIT, [this] { m_frame->close(); });
    onDialog(ID_FILE_PRINT, [this] {
        // The orientation is offered from the chart's layout size before each print, print preview
        // and page setup.
        m_printOrientation.Offer(*m_printer, m_view->LayoutSize());
        m_view->OnFilePrint(*m_printer);
    });
    onDialog(ID_FILE_PRINT_PREVIEW, [this] {
        m_printOrientation.Offer(*m_printer, m_view->LayoutSize());
        m_view->OnFilePrintPreview(*m_printer);
    });
    onDialog(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    onDialog(ID_FILE_EXPORT_CHART, [this] { m_export->OnExportChart(); });
    onDialog(ID_FILE_EXPORT_DATA, [this] { m_export->OnExportData(); });
    on(ID_EDIT_COPY, [this] { m_export->OnEditCopy(); });
    on(ID_SELECT_NEXT, [this] { m_view->OnSelectNext(); });
    on(ID_SELECT_PREVIOUS, [this] { m_view->OnSelectPrevious(); });
    on(ID_SELECT_FIRST, [this] { m_view->OnSelectFirst(); });
    on(ID_SELECT_LAST, [this] { m_view->OnSelectLast(); });
    on(ID_SELECT_BACK_TEN, [this] { m_view->Step(-10); });
    on(ID_SELECT_FORWARD_TEN, [this] { m_view->Step(+10); });
    on(ID_HELP_INDEX, [this] { OnHelpIndex(); });
    on(ID_HELP, [this] { OnHelpIndex(); });
    on(ID_CONTEXT_HELP, [] { QWhatsThis::enterWhatsThisMode(); });
    onDialog(ID_APP_ABOUT, [this] { OnAppAbout(); });
    onDialog(ID_VIEW_SLIDESHOW, [this] { OnViewSlideShow(); });
    onDialog(ID_SELECT_GOTO, [this] { m_document->OnGoTo(m_frame.get()); });
    onDialog(ID_VIEW_OPTIONS, [this] { m_document->OnViewOptions(m_frame.get()); });
    onDialog(ID_VIEW_STUDIES, [this] { m_document->OnStudies(m_frame.get()); });
    on(ID_TOOLS_SCAN, [this] { OnToolsScan(); });
    on(ID_TOOLS_BACKTEST, [this] { OnToolsBacktest(); });
    on(ID_TOOLS_RELATIVE_STRENGTH, [this] { OnToolsRelativeStrength(); });
    // Recent files and dropped files open through OpenDocumentFile, just as File Open does.
    QObject::connect(&frame, &CMainFrame::RecentFileChosen, &frame,
                     [this](const QString& path) { OpenDocumentFile(path); });
    QObject::connect(&frame, &CMainFrame::FileDropped, &frame,
                     [this](const QString& path) { OpenDocumentFile(path); });
    QObject::connect(m_view, &CGraftonView::StateChanged, &frame, &CMainFrame::RequestIdleUpdate);
    QObject::connect(m_view, &CGraftonView::ChartDrawn, &frame, &CMainFrame::OnChartDrawn);
    QObject::connect(m_document.get(), &CGraftonDoc::CurrentSecurityChanged, &frame,
                     &CMainFrame::RequestIdleUpdate);
    QObject::connect(m_view, &CGraftonView::PromptChanged, &frame, &CMainFrame::ShowPrompt);
    QObject::connect(m_document.get(), &CGraftonDoc::AllViewsNeedUpdate, &frame, [this] {
        m_view->update();
        m_frame->RequestIdleUpdate();
    });
}

bool CGraftonApp::OpenDocumentFile(const QString& path) {
    // A quote directory's folder stands for its MASTER file.
    const QString absolute = QFile::decodeName(
        MasterPathFor(QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString()).c_str());
    if (!m_document->OnOpenDocument(absolute)) {
        // A path that fails to open is dropped from the recent list, and the menu is rebuilt only
        // when it was on it.
        if (m_recentFiles.Remove(absolute)) {
            m_frame->SetRecentFiles(m_recentFiles.Paths());
        }
        m_frame->RequestIdleUpdate();
        return false;
    }
    // The path name and the recent list change only after a successful open.
    m_document->SetPathName(absolute);
    m_recentFiles.Add(absolute);
    m_frame->SetRecentFiles(m_recentFiles.Paths());
    m_frame->RequestIdleUpdate();
    return true;
}

void CGraftonApp::OnFileOpen() {
    const QStringList& recent = m_recentFiles.Paths();
    // The dialog starts in the folder of the most recent file, or at home when there is none.
    QString start = recent.isEmpty() ? QDir::homePath() : QFileInfo(recent.front()).absolutePath();
    QFileDialog dialog(m_frame.get(), QStringLiteral("Open a MASTER file"), start);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The filter matches MASTER in any letter case; the list shows only its name.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // Each letter is spelled in both cases, so the pattern matches MASTER however it is cased.
    dialog.setNameFilters({QStringLiteral("MASTER files ([Mm][Aa][Ss][Tt][Ee][Rr])"),
                           QStringLiteral("All files (*)")});
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        OpenDocumentFile(dialog.selectedFiles().front());
    }
}

void CGraftonApp::OnFileNew() {
    // The document adds nothing to New: the chart engine keeps what it holds.
    m_document->OnNewDocument();
    // An empty path name: the document has no file behind it.
    m_document->SetPathName(QString());
}

void CGraftonApp::OnFilePrintSetup() {
    m_printOrientation.Offer(*m_printer, m_view->LayoutSize());
    QPageSetupDialog dialog(m_printer.get(), m_frame.get());
    if (dialog.exec() == QDialog::Accepted) {
        m_printOrientation.KeepUsersChoice();
    }
}

void CGraftonApp::OnHelpIndex() {
    // One help window: asked for again, it comes to the front.
    if (!m_help) {
        m_help = new HelpWindow(m_frame.get());
        // Closing the help window deletes it.
        m_help->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void CGraftonApp::OnAppAbout() {
    CAboutDialog dialog(emailLinkVisited, webLinkVisited, m_frame.get());
    dialog.exec();
}

void CGraftonApp::OnViewSlideShow() {
    if (m_view->SlideShowActive()) {
        return;  // one show at a time (the command is disabled meanwhile)
    }
    CSlideShowDialog dialog(m_frame.get());
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // With a watch list on show in the symbol list, the show plays that list.
    const std::optional<std::vector<int>> rows = m_symbolList->SlideShowRows();
    // A watch list holding none of the directory's rows is reported and the show stops; nullopt
    // means no watch list applies, so the show plays the directory.
    if (rows && rows->empty()) {
        m_notifier->ShowMessage("The watch list on show holds no security of this directory.",
                                MessageIcon::kNone);
        return;
    }
    auto* show = new CSlideShowWnd(m_document->Bars(), m_document->Navigator(), m_frame.get());
    if (rows) {
        show->PlayRows(*rows);
    }
    // Charts drawn during the show reach the frame just like the view's own.
    QObject::connect(show, &CSlideShowWnd::ChartDrawn, m_frame.get(), &CMainFrame::OnChartDrawn);
    QObject::connect(show, &CSlideShowWnd::Ended, m_view, &CGraftonView::OnSlideShowEnded);
    // The view hears of a show only when it runs; one that cannot start leaves nothing behind.
    m_view->OnSlideShowStarted();
    // A show that cannot start is ended at once and its window deleted, undoing
    // OnSlideShowStarted.
    if (!show->Create(dialog.m_seconds)) {
        m_view->OnSlideShowEnded();
        delete show;
    }
}

void CGraftonApp::RemoveSplash() {
    if (m_splash) {
        m_splash->Remove();
    }
}

bool CGraftonApp::SplashShowing() const {
    return m_splash && m_splash->Showing();
}

void CGraftonApp::OnToolsScan() {
    // The scan dialog is created once and reused; later calls only bring it forward.
    if (m_scanDialog == nullptr) {
        m_scanDialog = new CScanDialog(
            *m_settings,
            [this] {
                // Called each time the scan needs it: the MASTER path only when the directory
                // holds securities, otherwise empty.
                const char* master = m_document->Bars().GetMasterPath();
                return m_document->Bars().GetSymbolCount() > 0 && master != nullptr
                           ? QFile::decodeName(master)
                           : QString();
            },
            m_frame.get());
        QObject::connect(m_scanDialog, &CScanDialog::SecurityChosen, m_frame.get(),
                         [this](int row) { m_document->ShowRow(row); });
        ConnectMakeWatchList(*m_scanDialog, *m_watchLists, *m_symbolList);
        // The drawings folder is asked of the keeper whenever the scan needs it, so it follows the
        // directory that is open.
        m_scanDialog->SetDrawingsFolder([this] { return m_drawings->Folder(); });
    }
    // A scan opened looks at the bars the chart shows.
    if (!m_scanDialog->isVisible()) {
        // Only a hidden dialog takes the chart's period, so a scan already open keeps its own
        // choice.
        m_scanDialog->FollowChartPeriod(m_view->Period());
    }
    m_scanDialog->show();
    m_scanDialog->raise();
    m_scanDialog->activateWindow();
}
