/*
 * Builds and maintains the main window: actions made from the command table, the menus, the
 * toolbar, the status bar, and the enabled state of each command. Each action's text, prompts,
 * help and shortcuts come from its CommandInfo entry, and the action is looked up by command id
 * afterwards. Actions must therefore exist before the menus and toolbar that use them. Command
 * states and status panes are recomputed when a menu opens and, through one queued idle update,
 * after a chart is drawn. Recent-file picks, drops and compare removals leave as signals rather
 * than being handled here.
 */
#include "app/mainframe.h"

#include "chart/bars.h"
#include "chart/chart_comparison.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include "app/graftondoc.h"
#include "app/prompt_status_bar.h"
#include "app/status_disc.h"
#include "app/status_disc_pane.h"
#include "chart/chart_looks.h"
#include "platform/screen.h"
#include "platform/settings_keys.h"
#include "quotes/period_bars.h"
#include "quotes/quote_file.h"
#include "res/command_ids.h"
#include "res/command_table.h"
#include "view/graftonview.h"

namespace {

// A MASTER file, or a quote directory's folder that holds one.
bool IsMasterFile(const QString& path) {
    // MasterPathFor maps a folder or a file path to the MASTER path it stands for. The test only
    // checks that the resulting file name is MASTER, in any letter case; it does not check that
    // the file exists.
    const QString master =
        QFile::decodeName(MasterPathFor(QFile::encodeName(path).toStdString()).c_str());
    return QFileInfo(master).fileName().compare(QLatin1String("MASTER"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// The initial command states and pane texts are set once here. After that they refresh when a menu
// opens and after each drawn chart.
CMainFrame::CMainFrame(CGraftonDoc& document) : m_document(document) {
    setWindowTitle(QStringLiteral("Grafton"));
    setAcceptDrops(true);
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    UpdateCommandUI();
    UpdateStatusPanes();
}

namespace {

// The menu words of the choice a command of a group makes, from the choice's word table.
template <typename Value>
QString MenuWordsOf(std::span<const ChoiceWords<Value>> rows, int value) {
    // A value missing from the table gives an empty prefix, so the menu text is just the command's
    // own words.
    const ChoiceWords<Value>* row = FindValue(rows, static_cast<Value>(value));
    return row != nullptr ? QLatin1String(row->menuText) : QString();
}

// Commands in a choice group get the choice's menu words in front of their own menuText; kNone
// commands get no prefix.
QString ChoiceMenuWords(const CommandInfo& command) {
    switch (command.group) {
        case CommandGroup::kPeriod:
            return MenuWordsOf(PeriodWords(), command.value);
        case CommandGroup::kStyle:
            return MenuWordsOf(StyleWords(), command.value);
        case CommandGroup::kScale:
            return MenuWordsOf(ScaleWords(), command.value);
        case CommandGroup::kNone:
            break;
    }
    return QString();
}

}  // namespace

QAction* CMainFrame::AddCommand(int id, QAction* action) {
    return CreateAction(id, action);
}

// Passing an existing action restyles it from the command table instead of creating a new one.
// Either way it is registered under id for Action() to find.
QAction* CMainFrame::CreateAction(int id, QAction* action) {
    const CommandInfo* info = FindCommand(id);
    const QString text = ChoiceMenuWords(*info) + QString::fromLatin1(info->menuText);
    const QString prompt = QString::fromLatin1(info->prompt);
    if (action == nullptr) {
        action = new QAction(this);
    }
    action->setText(text);
    // The prompt holds the status tip up to its first newline and an optional tooltip after it.
    // Without a tooltip part, the menu text is used with & removed and everything from the first
    // tab on dropped, so "&Next\tX" gives "Next".
    action->setStatusTip(prompt.section(QLatin1Char('\n'), 0, 0));
    const QString tip = prompt.section(QLatin1Char('\n'), 1);
    action->setToolTip(tip.isEmpty()
                           ? QString(text).remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0)
                           : tip);
    action->setWhatsThis(QString::fromLatin1(info->help));
    action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(info->keys)));
    action->setData(id);
    m_actions.insert(id, action);
    return action;
}

void CMainFrame::CreateActions() {
    for (int id : {ID_FILE_OPEN,          ID_FILE_CLOSE,         ID_FILE_PRINT,
                   ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP,   ID_APP_EXIT,
                   ID_VIEW_OPTIONS,       ID_VIEW_SLIDESHOW,     ID_VIEW_TOOLBAR,
                   ID_VIEW_STATUS_BAR,    ID_SELECT_NEXT,        ID_SELECT_PREVIOUS,
                   ID_SELECT_GOTO,        ID_HELP_INDEX,         ID_APP_ABOUT,
                   ID_FILE_NEW,           ID_FILE_SAVE,          ID_HELP,
                   ID_CONTEXT_HELP,       ID_SELECT_FIRST,       ID_SELECT_LAST,
                   ID_SELECT_BACK_TEN,    ID_SELECT_FORWARD_TEN, ID_FILE_EXPORT_CHART,
                   ID_FILE_EXPORT_DATA,   ID_EDIT_COPY}) {
        CreateAction(id);
    }
    // History actions (periods, looks, zoom, compare, scrolling) and drawing actions are made
    // after the common ones.
    CreateHistoryActions();
    CreateAction(ID_VIEW_STUDIES);
    CreateAction(ID_TOOLS_SCAN);
    CreateAction(ID_TOOLS_BACKTEST);
    CreateAction(ID_TOOLS_RELATIVE_STRENGTH);
    CreateDrawingActions();
    // Save has no handler: nothing of a quote directory is ever written by it.
    Action(ID_FILE_SAVE)->setEnabled(false);
    // Shortcuts without a menu item still need the window to know them.
    addActions({Action(ID_FILE_NEW), Action(ID_FILE_SAVE), Action(ID_HELP), Action(ID_CONTEXT_HELP),
                Action(ID_SELECT_FIRST), Action(ID_SELECT_LAST), Action(ID_SELECT_BACK_TEN),
                Action(ID_SELECT_FORWARD_TEN)});

    // Both start checked because the toolbar and status bar start visible. The toggled connections
    // made with the toolbar and status bar keep each check and its bar in step.
    Action(ID_VIEW_TOOLBAR)->setCheckable(true);
    Action(ID_VIEW_STATUS_BAR)->setCheckable(true);
    Action(ID_VIEW_TOOLBAR)->setChecked(true);
    Action(ID_VIEW_STATUS_BAR)->setChecked(true);

    // Icons come from the current widget style rather than from shipped images.
    const QStyle* style = QApplication::style();
    Action(ID_FILE_OPEN)->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
    Action(ID_SELECT_PREVIOUS)->setIcon(style->standardIcon(QStyle::SP_ArrowLeft));
    Action(ID_SELECT_NEXT)->setIcon(style->standardIcon(QStyle::SP_ArrowRight));
    Action(ID_FILE_PRINT_PREVIEW)->setIcon(style->standardIcon(QStyle::SP_FileDialogContentsView));
    Action(ID_APP_ABOUT)->setIcon(style->standardIcon(QStyle::SP_MessageBoxInformation));

    // This is a fixed pool of kRecentFileCount actions that SetRecentFiles fills and shows. Each
    // action reads its "path" property when triggered, so later SetRecentFiles calls retarget it
    // without reconnecting.
    for (int i = 0; i < SettingsKeys::kRecentFileCount; ++i) {
        auto* recent = new QAction(this);
        recent->setData(ID_FILE_MRU_FILE1 + i);
        recent->setStatusTip(QStringLiteral("Open this document"));
        connect(recent, &QAction::triggered, this,
                [this, recent] { emit RecentFileChosen(recent->property("path").toString()); });
        m_recentFileActions.append(recent);
    }
    // A disabled placeholder, shown in the File menu only when the recent list is empty.
    m_noRecentFile = new QAction(QStringLiteral("Recent File"), this);
    m_noRecentFile->setEnabled(false);
}

void CMainFrame::CreateHistoryActions() {
    // The action group makes the period commands exclusive, and the stored period is the first
    // pick.
    auto* periods = new QActionGroup(this);
    for (const CommandInfo* command : CommandsOf(CommandGroup::kPeriod)) {
        QAction* period = CreateAction(command->id);
        period->setCheckable(true);
        periods->addAction(period);
    }
    Action(ID_VIEW_PERIOD_STORED)->setChecked(true);
    CreateLookActions();
    CreateAction(ID_VIEW_CROSSHAIR)->setCheckable(true);
    CreateAction(ID_VIEW_ZOOM_IN);  // Ctrl+= too: on most keyboards + is the shifted =
    CreateAction(ID_VIEW_ZOOM_OUT);
    CreateAction(ID_VIEW_ZOOM_RESET);
    CreateAction(ID_VIEW_FIT_HISTORY);
    for (int id : {ID_VIEW_COMPARE_WITH, ID_VIEW_COMPARE_CLEAR, ID_VIEW_COMPARE_PIN,
                   ID_VIEW_COMPARE_UNPIN}) {
        CreateAction(id);
    }
    for (int id : {ID_VIEW_SCROLL_BACK, ID_VIEW_SCROLL_FORWARD, ID_VIEW_SCROLL_OLDEST,
                   ID_VIEW_SCROLL_NEWEST, ID_VIEW_SCALE_LOG_TOGGLE}) {
        addAction(CreateAction(id));  // keys without a menu item
    }
}

// Checks the period command whose value matches; the action group then unchecks the others. A
// period with no command changes nothing.
void CMainFrame::SetPeriodChecked(BarPeriod period) {
    for (const CommandInfo* command : CommandsOf(CommandGroup::kPeriod)) {
        if (command->value == static_cast<int>(period)) {
            Action(command->id)->setChecked(true);
        }
    }
}

void CMainFrame::CreateMenus() {
    m_fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    m_fileMenu->addAction(Action(ID_FILE_OPEN));
    m_fileMenu->addAction(Action(ID_FILE_CLOSE));
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(Action(ID_FILE_EXPORT_CHART));
    m_fileMenu->addAction(Action(ID_FILE_EXPORT_DATA));
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(Action(ID_FILE_PRINT));
    m_fileMenu->addAction(Action(ID_FILE_PRINT_PREVIEW));
    m_fileMenu->addAction(Action(ID_FILE_PRINT_SETUP));
    m_fileMenu->addSeparator();
    // The placeholder and the recent-file pool sit between separators. SetRecentFiles at the end
    // of this method decides which of them are visible.
    m_fileMenu->addAction(m_noRecentFile);
    m_fileMenu->addActions(m_recentFileActions);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(Action(ID_APP_EXIT));

    QMenu* editMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
    editMenu->addAction(Action(ID_EDIT_UNDO));
    editMenu->addAction(Action(ID_EDIT_REDO));
    editMenu->addSeparator();
    editMenu->addAction(Action(ID_EDIT_COPY));

    QMenu* viewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    m_viewMenu = viewMenu;
    viewMenu->addAction(Action(ID_VIEW_OPTIONS));
    viewMenu->addAction(Action(ID_VIEW_SLIDESHOW));
    viewMenu->addSeparator();
    QMenu* periodMenu = viewMenu->addMenu(QStringLiteral("&Period"));
    for (const CommandInfo* command : CommandsOf(CommandGroup::kPeriod)) {
        periodMenu->addAction(Action(command->id));
    }
    m_periodMenu = periodMenu;
    AddLookMenus(viewMenu);
    viewMenu->addAction(Action(ID_VIEW_CROSSHAIR));
    viewMenu->addAction(Action(ID_VIEW_ZOOM_IN));
    viewMenu->addAction(Action(ID_VIEW_ZOOM_OUT));
    viewMenu->addAction(Action(ID_VIEW_ZOOM_RESET));
    viewMenu->addAction(Action(ID_VIEW_FIT_HISTORY));
    viewMenu->addAction(Action(ID_VIEW_STUDIES));
    m_compareMenu = viewMenu->addMenu(QStringLiteral("Comp&are"));
    m_compareMenu->addAction(Action(ID_VIEW_COMPARE_WITH));
    // Remove is a submenu whose items are rebuilt each time it opens, in the handler below.
    m_removeComparedMenu = m_compareMenu->addMenu(QStringLiteral("&Remove"));
    m_compareMenu->addAction(Action(ID_VIEW_COMPARE_CLEAR));
    m_compareMenu->addSeparator();
    m_compareMenu->addAction(Action(ID_VIEW_COMPARE_PIN));
    m_compareMenu->addAction(Action(ID_VIEW_COMPARE_UNPIN));
    // The compared securities, one item each, made as the menu opens.
    connect(m_removeComparedMenu, &QMenu::aboutToShow, this, [this] {
        // The menu is cleared first so items from an earlier opening do not pile up. With no
        // comparison set the menu stays empty.
        m_removeComparedMenu->clear();
        const auto set = m_document.Bars().ComparisonSet();
        if (set == nullptr) {
            return;
        }
        for (std::size_t i = 0; i < set->securities.size(); ++i) {
            QAction* remove =
                m_removeComparedMenu->addAction(QString::fromStdString(set->securities[i].symbol));
            // The index is captured by value, so each item emits its position in the set as it was
            // when the menu was built.
            const int index = static_cast<int>(i);
            connect(remove, &QAction::triggered, this,
                    [this, index] { emit CompareRemoveChosen(index); });
        }
    });
    // The Compare submenu refreshes the command states itself when it opens, like the top-level
    // menus below.
    connect(m_compareMenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
    viewMenu->addSeparator();
    viewMenu->addAction(Action(ID_VIEW_TOOLBAR));
    viewMenu->addAction(Action(ID_VIEW_STATUS_BAR));

    AddDrawingMenu(editMenu);

    QMenu* selectMenu = menuBar()->addMenu(QStringLiteral("&Select"));
    selectMenu->addAction(Action(ID_SELECT_NEXT));
    selectMenu->addAction(Action(ID_SELECT_PREVIOUS));
    selectMenu->addAction(Action(ID_SELECT_GOTO));

    QMenu* toolsMenu = menuBar()->addMenu(QStringLiteral("&Tools"));
    toolsMenu->addAction(Action(ID_TOOLS_SCAN));
    toolsMenu->addAction(Action(ID_TOOLS_BACKTEST));
    toolsMenu->addAction(Action(ID_TOOLS_RELATIVE_STRENGTH));

    QMenu* helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    helpMenu->addAction(Action(ID_HELP_INDEX));
    helpMenu->addSeparator();
    helpMenu->addAction(Action(ID_APP_ABOUT));

    // Every top-level menu refreshes the command states as it opens, so the enabled flags are
    // current without polling.
    for (QMenu* menu : {m_fileMenu, editMenu, viewMenu, selectMenu, toolsMenu, helpMenu}) {
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
    }
    // Starts with an empty list: every recent-file action is hidden and the placeholder is shown.
    SetRecentFiles({});
}

void CMainFrame::CreateToolBar() {
    QToolBar* toolBar = addToolBar(QStringLiteral("Standard"));
    toolBar->setObjectName(QStringLiteral("Standard"));
    toolBar->setIconSize(QSize(16, 15));
    toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    toolBar->addAction(Action(ID_FILE_OPEN));
    toolBar->addSeparator();
    toolBar->addAction(Action(ID_SELECT_PREVIOUS));
    toolBar->addAction(Action(ID_SELECT_NEXT));
    toolBar->addSeparator();
    toolBar->addAction(Action(ID_FILE_PRINT_PREVIEW));
    toolBar->addAction(Action(ID_APP_ABOUT));
    AddLookToolBar(toolBar);
    AddDrawingToolBar(toolBar);
    // Two-way link: the menu check shows or hides the toolbar, and hiding the toolbar any other
    // way clears the check.
    connect(Action(ID_VIEW_TOOLBAR), &QAction::toggled, toolBar, &QToolBar::setVisible);
    connect(toolBar, &QToolBar::visibilityChanged, Action(ID_VIEW_TOOLBAR), &QAction::setChecked);
}

void CMainFrame::CreateStatusBar() {
    // The read-out of a chart with many studies is longer than any window: shown up to its last
    // whole item.
    setStatusBar(new PromptStatusBar(this));
    QStatusBar* bar = statusBar();
    m_positionPane = new QLabel(bar);
    m_positionPane->setObjectName(QStringLiteral("positionPane"));
    m_positionPane->setWhatsThis(QLatin1String(kPositionPaneHelp));
    m_positionPane->setAlignment(Qt::AlignCenter);
    // The pane is at least as wide as kPositionPaneWidthText plus 8 pixels.
    m_positionPane->setMinimumWidth(
        m_positionPane->fontMetrics().horizontalAdvance(QLatin1String(kPositionPaneWidthText)) + 8);
    m_discPane = new StatusDiscPane(bar);
    m_discPane->setWhatsThis(QLatin1String(kDiscPaneHelp));
    bar->setWhatsThis(QLatin1String(kStatusBarHelp));
    bar->addPermanentWidget(m_positionPane);
    bar->addPermanentWidget(m_discPane);
    // An empty message (cleared or timed out) is replaced with the idle text. That re-enters this
    // slot with non-empty text and writes the status file; any other message writes the file
    // directly.
    connect(bar, &QStatusBar::messageChanged, this, [this](const QString& message) {
        if (message.isEmpty()) {
            statusBar()->showMessage(QLatin1String(kIdleStatusText));
        } else {
            WriteStatusFile();
        }
    });
    bar->showMessage(QLatin1String(kIdleStatusText));
    connect(Action(ID_VIEW_STATUS_BAR), &QAction::toggled, bar, &QStatusBar::setVisible);
}

void CMainFrame::ShowPrompt(const QString& text) {
    statusBar()->showMessage(text.isEmpty() ? QLatin1String(kIdleStatusText) : text);
}

void CMainFrame::PlaceOnScreen() {
    // Without a placement on the primary screen, the window keeps its size and position.
    const std::optional<QRect> placed = FrameRectOnPrimaryScreen();
    if (!placed) {
        return;
    }
    const QRect outer = *placed;
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    // The target rectangle includes the frame, so the frame's extra size is taken off: a 1000x800
    // target with a 20x40 frame extra gives a 980x760 client.
    const QSize frameExtra(frame.width() - client.width(), frame.height() - client.height());
    // Before the window is shown there may be no frame yet (zero extra). The flag records that, so
    // event() places the window again once a frame appears.
    m_placedWithoutFrame = frameExtra.isNull();
    resize(outer.size() - frameExtra);
    move(outer.topLeft());  // a window's position is its frame's
}

bool CMainFrame::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
            // The first sign of a frame around the shown window: placed again with it.
            if (m_placedWithoutFrame && isVisible() && frameGeometry().size() != size()) {
                // PlaceOnScreen resets the flag from the new measurement, so this happens until a
                // frame has been seen.
                PlaceOnScreen();
            }
            break;
        default:
            break;
    }
    return QMainWindow::event(event);
}

// Forwards to the free function of the same name, which works on rect and whose result is
// returned.
Rect& CMainFrame::CenterRectOnScreen(Rect& rect) {
    return ::CenterRectOnScreen(rect);
}

void CMainFrame::SetRecentFiles(const QStringList& paths) {
    for (int i = 0; i < m_recentFileActions.size(); ++i) {
        QAction* action = m_recentFileActions[i];
        const bool used = i < paths.size();
        action->setVisible(used);
        if (used) {
            QString shown = paths[i];
            // Ampersands in the path are doubled so the menu shows them literally. The leading
            // number is the mnemonic, so the first entry reads "&1 " followed by the path.
            shown.replace(QLatin1Char('&'), QLatin1String("&&"));
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
            action->setProperty("path", paths[i]);
        }
    }
    m_noRecentFile->setVisible(paths.isEmpty());
}

CMainFrame::~CMainFrame() {
    // Deletes the frame's direct-child dock widgets here, in the frame's own destructor, before
    // the base class is destroyed.
    qDeleteAll(findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly));
}

void CMainFrame::RequestIdleUpdate() {
    // Many requests before the event loop runs collapse into one. The flag stays set until the
    // zero-delay timer fires and clears it, and then both refreshes run once.
    if (m_updateQueued) {
        return;
    }
    m_updateQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_updateQueued = false;
        UpdateCommandUI();
        UpdateStatusPanes();
    });
}

void CMainFrame::OnChartDrawn() {
    // Marks the disc pane for a single update; UpdateStatusPanes clears the mark after moving the
    // disc.
    m_discPending = 1;
    RequestIdleUpdate();
}

void CMainFrame::UpdateCommandUI() {
    const CBars& bars = m_document.Bars();
    const bool loaded = bars.IsSeriesLoaded() != 0;
    // The view steps through the list on screen when one orders the securities.
    const auto* view = qobject_cast<const CGraftonView*>(centralWidget());
    // With no view as the central widget, the engine's own answers are used, where 1 means yes.
    const bool next = view != nullptr ? view->CanStep(+1) : bars.HasNextSymbol() == 1;
    const bool previous = view != nullptr ? view->CanStep(-1) : bars.HasPreviousSymbol() == 1;
    // Last and Forward Ten follow Next, and First and Back Ten follow Previous, so each multi-step
    // move is enabled exactly when a single step that way is possible.
    for (int id : {ID_SELECT_NEXT, ID_SELECT_LAST, ID_SELECT_FORWARD_TEN}) {
        Action(id)->setEnabled(next);
    }
    for (int id : {ID_SELECT_PREVIOUS, ID_SELECT_FIRST, ID_SELECT_BACK_TEN}) {
        Action(id)->setEnabled(previous);
    }
    Action(ID_SELECT_GOTO)->setEnabled(loaded);
    Action(ID_VIEW_OPTIONS)->setEnabled(loaded);
    Action(ID_VIEW_STUDIES)->setEnabled(loaded);
    for (int id : {ID_FILE_EXPORT_CHART, ID_FILE_EXPORT_DATA, ID_EDIT_COPY}) {
        Action(id)->setEnabled(loaded);
    }
    // One slide show at a time: a second one would step the same table against the first.
    Action(ID_VIEW_SLIDESHOW)->setEnabled(loaded && (view == nullptr || !view->SlideShowActive()));
    Action(ID_FILE_SAVE)->setEnabled(false);
    // Scan, Backtest and Relative Strength need a symbol table with at least one row, not a loaded
    // series.
    Action(ID_TOOLS_SCAN)->setEnabled(bars.GetSymbolCount() > 0);
    Action(ID_TOOLS_BACKTEST)->setEnabled(bars.GetSymbolCount() > 0);
    Action(ID_TOOLS_RELATIVE_STRENGTH)->setEnabled(bars.GetSymbolCount() > 0);
    const auto compared = bars.ComparisonSet();
    const bool comparing = compared != nullptr && !compared->securities.empty();
    Action(ID_VIEW_COMPARE_WITH)->setEnabled(loaded);
    Action(ID_VIEW_COMPARE_CLEAR)->setEnabled(comparing);
    Action(ID_VIEW_COMPARE_PIN)->setEnabled(comparing && loaded);
    // compared is dereferenced only when comparing is true, which requires it to be non-null.
    Action(ID_VIEW_COMPARE_UNPIN)->setEnabled(comparing && compared->pinnedBase != 0);
    if (m_removeComparedMenu != nullptr) {
        m_removeComparedMenu->setEnabled(comparing);
    }
    UpdateLookCommands();
}

void CMainFrame::UpdateStatusPanes() {
    const CBars& bars = m_document.Bars();
    const int count = bars.GetSymbolCount();
    const int current = bars.GetCurrentIndex();
    const QString text = QString::fromStdString(PositionText(current, count));
    // The pane, its width and the status file change only when the text changes, so a redraw
    // without a move does no work here.
    if (text != m_lastPositionText) {
        m_positionPane->setText(text);
        // Wide enough for "Symbol 1000 of 1000", and for the longest text of larger tables.
        const QFontMetrics metrics = m_positionPane->fontMetrics();
        // The width is also measured for the text of the table's last position, index count-1, so
        // the pane does not change width as the user steps.
        const QString widest = QString::fromStdString(PositionText(count - 1, count));
        m_positionPane->setMinimumWidth(
            std::max(metrics.horizontalAdvance(QLatin1String(kPositionPaneWidthText)),
                     metrics.horizontalAdvance(widest)) +
            8);
        m_lastPositionText = text;
        WriteStatusFile();
    }
    // The disc moves only after a chart was drawn (OnChartDrawn), not on every refresh.
    if (m_discPending) {
        m_discPane->SetPosition(current, count);
        m_discPending = 0;
    }
}

void CMainFrame::WriteStatusFile() const {
    // Nothing is written unless GRAFTON_STATUS_FILE names a file. The file is truncated and
    // rewritten whole each time, and a file that fails to open is skipped silently.
    const QByteArray statusFile = qgetenv("GRAFTON_STATUS_FILE");
    if (statusFile.isEmpty()) {
        return;
    }
    // For automation: the position pane's text and the prompt, kept up to date in a file.
    QFile file(QString::fromLocal8Bit(statusFile));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(m_positionPane->text().toUtf8() + '\n' + statusBar()->currentMessage().toUtf8() +
                   '\n');
    }
}

QString CMainFrame::PositionPaneText() const {
    return m_positionPane->text();
}

QSize CMainFrame::ChartLayoutSize() const {
    return ChartLayoutSizeOf(*this);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // The drag is accepted only for a single local path that names a MASTER file or a folder whose
    // MASTER path has that name; anything else is left unaccepted.
    if (urls.size() == 1 && urls.front().isLocalFile() &&
        IsMasterFile(urls.front().toLocalFile())) {
        event->acceptProposedAction();
    }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // The dropped path is passed on through FileDropped for the application to open.
    if (urls.size() == 1 && urls.front().isLocalFile()) {
        event->acceptProposedAction();
        emit FileDropped(urls.front().toLocalFile());
    }
}
