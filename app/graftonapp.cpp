#include "app/graftonapp.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTimer>
#include <QWhatsThis>

#include "app/graftondoc.h"
#include "app/help_window.h"
#include "app/mainframe.h"
#include "app/message_box_notifier.h"
#include "app/splash.h"
#include "dialogs/aboutdlg.h"
#include "dialogs/sshowdlg.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "quotes/quote_file.h"
#include "res/app_icon.h"
#include "res/command_ids.h"
#include "view/graftonview.h"

namespace {

constexpr qint64 kSplashMilliseconds = 10000;

}  // namespace

CGraftonApp::CGraftonApp(const QString& configDirectory, Notifier* notifier)
    : m_settings(std::make_unique<SettingsStore>(configDirectory)),
      m_messageBoxes(std::make_unique<MessageBoxNotifier>()),
      m_notifier(notifier != nullptr ? notifier : m_messageBoxes.get()) {}

CGraftonApp::~CGraftonApp() {
    qApp->removeEventFilter(this);
    delete m_splash;
    // The window goes first, then the document with its chart engine, then the settings.
    m_frame.reset();
    m_document.reset();
    m_settings.reset();
}

bool CGraftonApp::InitInstance(const StartOptions& options) {
    const SettingsStore::OpenResult key =
        m_settings->OpenKey(QLatin1String(SettingsKeys::kProductKeyPath));
    if (key.ok && key.created) {
        const QString legacy = m_settings->LegacyIniPath();
        if (!legacy.isEmpty()) {
            m_settings->ImportIniFile(legacy);
        }
    }
    if (options.showSplash) {
        m_splash = new CSplashWnd;
        m_splashClock.start();
        m_splash->show();
        m_splash->repaint();
        qApp->installEventFilter(this);
    }
    LoadRecentFiles();
    CreateWindows();

    if (!options.file.isEmpty()) {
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
        m_splash->raise();
        m_splashClock.restart();
        QTimer::singleShot(kSplashMilliseconds, this, &CGraftonApp::CheckSplashTimeout);
    }
    return true;
}

void CGraftonApp::CreateWindows() {
    m_document = std::make_unique<CGraftonDoc>(*m_settings, *m_notifier);
    m_frame = std::make_unique<CMainFrame>(*m_document);
    m_frame->setWindowIcon(AppIcon());
    m_messageBoxes->SetParent(m_frame.get());
    m_view = new CGraftonView(m_document->Bars(), m_document->Navigator(), m_frame.get());
    m_frame->setCentralWidget(m_view);
    // For measuring start-up: end the program once the first chart has been painted.
    if (qEnvironmentVariableIsSet("GRAFTON_EXIT_AFTER_FIRST_CHART")) {
        QObject::connect(m_view, &CGraftonView::ChartDrawn, this, [this] {
            if (m_document->Bars().IsSeriesLoaded()) {
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            }
        });
    }
    m_view->setFocus();
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_export = std::make_unique<ExportCommands>(*m_view, m_document->Bars(), *m_settings,
                                                *m_notifier, m_frame.get());
    m_frame->PlaceOnScreen();
    m_frame->SetRecentFiles(m_recentFiles);
    ConnectCommands();
    ConnectHistoryCommands();
    RestoreChartView();
}

void CGraftonApp::ConnectHistoryCommands() {
    CMainFrame& frame = *m_frame;
    auto on = [&frame](int id, auto handler) {
        QObject::connect(frame.Action(id), &QAction::triggered, &frame, handler);
    };
    const struct {
        int id;
        BarPeriod period;
    } periods[] = {{ID_VIEW_PERIOD_STORED, BarPeriod::kAsStored},
                   {ID_VIEW_PERIOD_DAILY, BarPeriod::kDaily},
                   {ID_VIEW_PERIOD_WEEKLY, BarPeriod::kWeekly},
                   {ID_VIEW_PERIOD_MONTHLY, BarPeriod::kMonthly}};
    for (const auto& choice : periods) {
        on(choice.id, [this, period = choice.period] {
            m_view->SetPeriod(period);
            m_settings->SetInt(QLatin1String(SettingsKeys::kChartView),
                               QLatin1String(SettingsKeys::kPeriod), static_cast<int>(period));
        });
    }
    QObject::connect(frame.Action(ID_VIEW_CROSSHAIR), &QAction::toggled, &frame,
                     [this](bool shown) {
                         m_view->ShowCrosshair(shown);
                         m_settings->SetInt(QLatin1String(SettingsKeys::kChartView),
                                            QLatin1String(SettingsKeys::kCrosshair), shown ? 1 : 0);
                     });
    on(ID_VIEW_ZOOM_IN, [this] { m_view->ZoomBy(+1); });
    on(ID_VIEW_ZOOM_OUT, [this] { m_view->ZoomBy(-1); });
    on(ID_VIEW_ZOOM_RESET, [this] { m_view->ResetZoom(); });
    on(ID_VIEW_SCROLL_BACK, [this] { m_view->ScrollPages(+1); });
    on(ID_VIEW_SCROLL_FORWARD, [this] { m_view->ScrollPages(-1); });
    on(ID_VIEW_SCROLL_OLDEST, [this] { m_view->ScrollToOldest(); });
    on(ID_VIEW_SCROLL_NEWEST, [this] { m_view->ScrollToNewest(); });
}

// The period and the crosshair of the last session; a stored period outside 0 to 3 is as stored.
void CGraftonApp::RestoreChartView() {
    const QString section = QLatin1String(SettingsKeys::kChartView);
    int period = m_settings->GetInt(section, QLatin1String(SettingsKeys::kPeriod), 0);
    if (period < 0 || period > static_cast<int>(BarPeriod::kMonthly)) {
        period = 0;
    }
    m_view->SetPeriod(static_cast<BarPeriod>(period));
    m_frame->SetPeriodChecked(static_cast<BarPeriod>(period));
    const bool crosshair =
        m_settings->GetInt(section, QLatin1String(SettingsKeys::kCrosshair), 0) != 0;
    m_frame->Action(ID_VIEW_CROSSHAIR)->setChecked(crosshair);
    m_view->ShowCrosshair(crosshair);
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
        CMainFrame* window = &frame;
        QObject::connect(frame.Action(id), &QAction::triggered, window, [window, handler] {
            handler();
            window->ShowPrompt(QString());
        });
    };
    onDialog(ID_FILE_OPEN, [this] { OnFileOpen(); });
    on(ID_FILE_NEW, [this] { OnFileNew(); });
    on(ID_FILE_CLOSE, [this] { m_frame->close(); });
    on(ID_APP_EXIT, [this] { m_frame->close(); });
    onDialog(ID_FILE_PRINT, [this] {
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
    on(ID_SELECT_BACK_TEN, [this] { m_view->MoveBy(-10); });
    on(ID_SELECT_FORWARD_TEN, [this] { m_view->MoveBy(+10); });
    on(ID_HELP_INDEX, [this] { OnHelpIndex(); });
    on(ID_HELP, [this] { OnHelpIndex(); });
    on(ID_CONTEXT_HELP, [] { QWhatsThis::enterWhatsThisMode(); });
    onDialog(ID_APP_ABOUT, [this] { OnAppAbout(); });
    onDialog(ID_VIEW_SLIDESHOW, [this] { OnViewSlideShow(); });
    onDialog(ID_SELECT_GOTO, [this] { m_document->OnGoTo(m_frame.get()); });
    onDialog(ID_VIEW_OPTIONS, [this] { m_document->OnViewOptions(m_frame.get()); });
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
        RemoveFromRecentFiles(absolute);
        m_frame->RequestIdleUpdate();
        return false;
    }
    m_document->SetPathName(absolute);
    AddToRecentFiles(absolute);
    m_frame->RequestIdleUpdate();
    return true;
}

void CGraftonApp::OnFileOpen() {
    QString start = m_recentFiles.isEmpty() ? QDir::homePath()
                                            : QFileInfo(m_recentFiles.front()).absolutePath();
    QFileDialog dialog(m_frame.get(), QStringLiteral("Open a MASTER file"), start);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("MASTER files ([Mm][Aa][Ss][Tt][Ee][Rr])"),
                           QStringLiteral("All files (*)")});
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        OpenDocumentFile(dialog.selectedFiles().front());
    }
}

void CGraftonApp::OnFileNew() {
    // The document adds nothing to New: the chart engine keeps what it holds.
    m_document->OnNewDocument();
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
    auto* show = new CSlideShowWnd(m_document->Bars(), m_document->Navigator(), m_frame.get());
    QObject::connect(show, &CSlideShowWnd::ChartDrawn, m_frame.get(), &CMainFrame::OnChartDrawn);
    QObject::connect(show, &CSlideShowWnd::Ended, m_view, &CGraftonView::OnSlideShowEnded);
    // The view hears of a show only when it runs; one that cannot start leaves nothing behind.
    m_view->OnSlideShowStarted();
    if (!show->Create(dialog.m_seconds)) {
        m_view->OnSlideShowEnded();
        delete show;
    }
}

void CGraftonApp::LoadRecentFiles() {
    m_recentFiles.clear();
    for (int i = 1; i <= SettingsKeys::kRecentFileCount; ++i) {
        const QString path = m_settings->GetString(
            QLatin1String(SettingsKeys::kRecentFileList),
            QString::fromLatin1(SettingsKeys::kRecentFileEntry).arg(i), QString());
        if (!path.isEmpty()) {
            m_recentFiles.append(path);
        }
    }
}

void CGraftonApp::SaveRecentFiles() {
    for (int i = 1; i <= SettingsKeys::kRecentFileCount; ++i) {
        m_settings->SetString(QLatin1String(SettingsKeys::kRecentFileList),
                              QString::fromLatin1(SettingsKeys::kRecentFileEntry).arg(i),
                              m_recentFiles.value(i - 1));
    }
    m_frame->SetRecentFiles(m_recentFiles);
}

void CGraftonApp::AddToRecentFiles(const QString& path) {
    m_recentFiles.removeAll(path);
    m_recentFiles.prepend(path);
    while (m_recentFiles.size() > SettingsKeys::kRecentFileCount) {
        m_recentFiles.removeLast();
    }
    SaveRecentFiles();
}

void CGraftonApp::RemoveFromRecentFiles(const QString& path) {
    if (m_recentFiles.removeAll(path) > 0) {
        SaveRecentFiles();
    }
}

void CGraftonApp::RemoveSplash() {
    if (m_splash) {
        delete m_splash;
        qApp->removeEventFilter(this);
        if (m_frame) {
            m_frame->update();
        }
    }
}

void CGraftonApp::CheckSplashTimeout() {
    if (!m_splash) {
        return;
    }
    const qint64 remaining = kSplashMilliseconds - (m_splashClock.elapsed() + m_splashShift);
    if (remaining <= 0) {
        RemoveSplash();
    } else {
        QTimer::singleShot(remaining, this, &CGraftonApp::CheckSplashTimeout);
    }
}

bool CGraftonApp::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
            // A message box or dialog at start-up (a file named on the command line that cannot
            // be opened) must not open behind the splash, which stays above every window.
            if (m_splash && qobject_cast<QDialog*>(watched) != nullptr) {
                RemoveSplash();
            }
            break;
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:  // a key that is a shortcut never arrives as a key press
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
            if (m_splash && watched->isWidgetType()) {
                if (static_cast<QWidget*>(watched)->window() == m_splash) {
                    // A press on the splash ends it at the next idle moment.
                    m_splashShift += kSplashMilliseconds;
                    QTimer::singleShot(0, this, &CGraftonApp::CheckSplashTimeout);
                } else {
                    RemoveSplash();
                }
            }
            break;
        default:
            break;
    }
    return false;  // the press goes on to its window
}
