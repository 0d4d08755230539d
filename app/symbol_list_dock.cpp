/*
 * SymbolTableView is a flat, single-selection tree view. It emits UserChose only when a key, click
 * or type-ahead search moved the current row, and it reports Escape, Delete and Ctrl-click through
 * signals of their own. SymbolListDock places a list choice, a filter and that view over m_proxy,
 * which sits over m_model. It keeps the model in step with the document's CBars, keeps the
 * selection on the security on show (Follow) and turns the user's choices into moves of the chart
 * view. While the dock moves the selection itself, m_following is set, and OnUserChose ignores the
 * resulting choices. While hidden, it skips table work and takes it up once shown. It also gives
 * Next and Previous the list's order.
 */
#include "app/symbol_list_dock.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/graftondoc.h"
#include "app/mainframe.h"
#include "lists/watch_lists.h"
#include "platform/notifier.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "res/command_ids.h"
#include "view/graftonview.h"

namespace {

// What each column is made wide enough for at first: a long symbol, a short name, a date, a
// price, a change and a record count (and its heading).
constexpr const char* kColumnSamples[SymbolListModel::kColumnCount] = {
    "XXXXXXXXXX", "Gold Cmx 1980 Sp", "2026-12-13", "12345.678", "+100.00 %", "65534"};
// Added to each column's measured width.
constexpr int kColumnPadding = 14;

QString Latin1(const char* text) {
    return QString::fromLatin1(text);
}

}  // namespace

SymbolTableView::SymbolTableView(QWidget* parent) : QTreeView(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
}

bool SymbolTableView::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // The keys that walk the list are the list's while it has the focus (the window's
        // commands would step the table instead); Left and Right stay Previous and Next.
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is dropped, so keypad arrows are handled like the main ones.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::NoModifier) {
            switch (key->key()) {
                case Qt::Key_Up:
                case Qt::Key_Down:
                case Qt::Key_PageUp:
                case Qt::Key_PageDown:
                case Qt::Key_Home:
                case Qt::Key_End:
                case Qt::Key_Delete:
                case Qt::Key_Escape:
                    // Accepting the ShortcutOverride makes the key arrive as a key press in the
                    // view instead of firing a window shortcut.
                    event->accept();
                    return true;
                default:
                    break;
            }
        }
    }
    return QTreeView::event(event);
}

template <typename Step>
void SymbolTableView::Chosen(Step step) {
    // before is -1 when there is no current row. Only a change to a valid, different row emits
    // UserChose, so clicking the current row again emits nothing.
    const int before = currentIndex().isValid() ? currentIndex().row() : -1;
    step();
    const QModelIndex after = currentIndex();
    if (after.isValid() && after.row() != before) {
        emit UserChose(after);
    }
}

void SymbolTableView::keyPressEvent(QKeyEvent* event) {
    // Escape and Delete never reach QTreeView; the dock decides what they do.
    if (event->key() == Qt::Key_Escape) {
        emit EscapePressed();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        emit DeletePressed();
        event->accept();
        return;
    }
    Chosen([this, event] { QTreeView::keyPressEvent(event); });
}

void SymbolTableView::mousePressEvent(QMouseEvent* event) {
    // A Ctrl-click on a row asks for a comparison without moving the selection; a Ctrl-click on
    // empty space falls through to the normal handling.
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) {
            emit CompareAsked(index);
            event->accept();
            return;
        }
    }
    Chosen([this, event] { QTreeView::mousePressEvent(event); });
}

void SymbolTableView::contextMenuEvent(QContextMenuEvent* event) {
    // The menu appears only over a row.
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid()) {
        QTreeView::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    const QAction* compare = menu.addAction(QStringLiteral("Compare &With This\tCtrl+Click"));
    // exec returns the chosen action, or null when the menu is dismissed.
    if (menu.exec(event->globalPos()) == compare) {
        emit CompareAsked(index);
    }
}

// Type-ahead search goes through Chosen, so landing on a new row counts as the user's choice.
void SymbolTableView::keyboardSearch(const QString& search) {
    Chosen([this, &search] { QTreeView::keyboardSearch(search); });
}

SymbolListDock::SymbolListDock(CMainFrame& frame, CGraftonDoc& document, CGraftonView& view,
                               WatchLists& lists)
    : QDockWidget(QStringLiteral("Symbol List"), &frame),
      m_frame(frame),
      m_document(document),
      m_view(view),
      m_lists(lists) {
    setObjectName(QStringLiteral("SymbolListDock"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);

    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    // The layout has the list choice on top, then the filter, then the table, which takes all the
    // spare height.
    layout->addLayout(CreateListChoice(content));
    layout->addWidget(CreateFilter(content));
    layout->addWidget(CreateTable(content), 1);
    setWidget(content);

    frame.addDockWidget(Qt::LeftDockWidgetArea, this);
    // The dock starts hidden; RestoreSettings shows it again if it was stored as shown.
    hide();
    // Widgets exist before any connection is made. UpdateActions comes last, after CreateActions
    // has added the commands it enables.
    CreateActions();
    ConnectTable();
    ConnectDocument();
    ConnectShowing();
    OnListsChanged();
    RestoreSettings();
    UpdateActions();
}

// The choice of the list on show and the Lists button beside it.
QLayout* SymbolListDock::CreateListChoice(QWidget* content) {
    auto* top = new QHBoxLayout;
    m_listChoice = new QComboBox(content);
    m_listChoice->setObjectName(QStringLiteral("watchListChoice"));
    m_listChoice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The combo box is sized for about 12 characters rather than for its longest list name.
    m_listChoice->setMinimumContentsLength(12);
    m_listChoice->setToolTip(QStringLiteral("All securities of the directory, or a watch list"));
    m_listButton = new QToolButton(content);
    m_listButton->setObjectName(QStringLiteral("watchListButton"));
    m_listButton->setText(QStringLiteral("Lists"));
    m_listButton->setToolTip(
        QStringLiteral("Make, rename, delete, fill, import and export watch lists"));
    m_listButton->setPopupMode(QToolButton::InstantPopup);
    top->addWidget(m_listChoice, 1);
    top->addWidget(m_listButton);
    return top;
}

QWidget* SymbolListDock::CreateFilter(QWidget* content) {
    m_filter = new QLineEdit(content);
    m_filter->setObjectName(QStringLiteral("symbolFilter"));
    m_filter->setPlaceholderText(QStringLiteral("Filter symbol or name (* and ? work)"));
    m_filter->setClearButtonEnabled(true);
    m_filter->setToolTip(
        QStringLiteral("Keeps the securities whose symbol or name contains the text, in any "
                       "letter case; * stands for any text, ? for any one character. Escape "
                       "clears it, Down goes to the first security."));
    // The dock filters the line edit's keys for Down and Escape.
    m_filter->installEventFilter(this);
    return m_filter;
}

// The table, its columns wide enough for their samples and headings.
QWidget* SymbolListDock::CreateTable(QWidget* content) {
    m_table = new SymbolTableView(content);
    m_table->setObjectName(QStringLiteral("symbolTable"));
    // The view shows the proxy, so its row numbers must be mapped through SourceRow and TableRow
    // before they reach the engine.
    m_table->setModel(&m_proxy);
    const QFontMetrics metrics = m_table->fontMetrics();
    const QFontMetrics headings = m_table->header()->fontMetrics();
    int width = 0;
    for (int column = 0; column < SymbolListModel::kColumnCount; ++column) {
        const QString heading =
            m_model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        // Each column is the wider of its sample text and its heading plus 16, plus the padding.
        const int columnWidth = std::max(metrics.horizontalAdvance(Latin1(kColumnSamples[column])),
                                         headings.horizontalAdvance(heading) + 16) +
                                kColumnPadding;
        m_table->header()->resizeSection(column, columnWidth);
        width += columnWidth;
    }
    // Narrow enough to leave the chart half of a small window (DockWidthLimit).
    m_table->setMinimumWidth(std::min(width, 150));
    // The columns plus the scroll bar, the frame on both sides, both 4-pixel layout margins and 4
    // more.
    m_preferredWidth = width + m_table->verticalScrollBar()->sizeHint().width() +
                       2 * m_table->frameWidth() + 2 * 4 + 4;
    // Sorted only once a header is clicked; a third click gives the table order back.
    m_table->header()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->header()->setSortIndicatorClearable(true);
    m_table->setSortingEnabled(true);
    return m_table;
}

// The user's choices in the table and the filter.
void SymbolListDock::ConnectTable() {
    connect(m_table, &SymbolTableView::UserChose, this, &SymbolListDock::OnUserChose);
    connect(m_table, &SymbolTableView::EscapePressed, this, [this] { m_filter->clear(); });
    connect(m_table, &SymbolTableView::CompareAsked, this, [this](const QModelIndex& index) {
        // The view's row is mapped to the model's row, then to the engine's row; -1, a list symbol
        // missing from the directory, asks for nothing.
        const int tableRow = m_model.TableRow(m_proxy.SourceRow(index.row()));
        if (tableRow >= 0) {
            emit CompareRowAsked(tableRow);
        }
    });
    connect(m_table, &SymbolTableView::DeletePressed, this, [this] {
        // Delete removes only from a watch list, never from the directory's full table.
        if (!CurrentList().isEmpty()) {
            OnRemoveSelected();
        }
    });
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &SymbolListDock::UpdateActions);
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        {
            // While the proxy refilters, the selection changes it makes are not the user's; Follow
            // runs after the guard is released.
            const QScopedValueRollback guard(m_following, true);
            m_proxy.SetFilterText(text);
        }
        Follow();
    });
    connect(m_table->header(), &QHeaderView::sortIndicatorChanged, this, [this] {
        // Restoring a stored sort does not write the setting back.
        if (!m_restoring) {
            StoreSettings();
        }
        Follow();
    });
    connect(m_listChoice, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Entry 0 is the whole directory, passed on as an empty list name.
        ShowList(index > 0 ? m_listChoice->itemData(index).toString() : QString());
        StoreListChoice();
    });
}

// The document's security, its table and its directory, and the watch lists.
void SymbolListDock::ConnectDocument() {
    connect(&m_document, &CGraftonDoc::CurrentSecurityChanged, this,
            &SymbolListDock::OnSecurityChanged);
    connect(&m_document, &CGraftonDoc::TableReread, this, &SymbolListDock::OnTableReread);
    // Any change in the directory, once settled: the data files that changed are read again.
    connect(&m_document.Watcher(), &DirectoryWatcher::Looked, this, [this] {
        // Changed files are refreshed only while the model still shows the engine's table; a
        // different table is taken later in full.
        if (!isHidden() && m_model.ShowsTableOf(m_document.Bars())) {
            m_model.RefreshChanged();
        }
    });
    connect(&m_lists, &WatchLists::Changed, this, &SymbolListDock::OnListsChanged);
    // Intraday records add a time to the last date: the column grows to show it.
    connect(&m_model, &SymbolListModel::LastValuesRead, this, [this] {
        // The column only grows, never shrinks.
        if (m_model.HasTimes()) {
            const int needed =
                m_table->fontMetrics().horizontalAdvance(QStringLiteral("2026-12-13 23:55")) +
                kColumnPadding;
            QHeaderView* header = m_table->header();
            if (header->sectionSize(SymbolListModel::kLastDateColumn) < needed) {
                header->resizeSection(SymbolListModel::kLastDateColumn, needed);
            }
        }
    });
}

// Showing and hiding the list, and the model's resets.
void SymbolListDock::ConnectShowing() {
    // Only the user's showing and hiding is kept: the window's end hides the list too.
    connect(toggleViewAction(), &QAction::triggered, this, &SymbolListDock::StoreSettings);
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        // m_sized makes this happen once; a floating dock is not resized.
        if (visible && !m_sized && !isFloating()) {
            // Wide enough for its columns the first time it shows beside the chart.
            m_sized = true;
            m_frame.resizeDocks({this}, {m_preferredWidth}, Qt::Horizontal);
        }
        if (visible) {
            // Without force, the table is taken only if the one shown is stale.
            TakeTable(false);
            Follow();
        }
        m_frame.RequestIdleUpdate();  // Next and Previous follow the list while it is shown
    });
    // A reset loses the selection, so Follow puts it back on the security on show.
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        Follow();
        UpdateActions();
    });
}

SymbolListDock::~SymbolListDock() = default;

void SymbolListDock::CreateActions() {
    QAction* toggle = m_frame.AddCommand(ID_VIEW_SYMBOL_LIST, toggleViewAction());
    QMenu* viewMenu = m_frame.ViewMenu();
    viewMenu->addAction(toggle);

    QAction* filter = m_frame.AddCommand(ID_SYMBOL_FILTER);
    QAction* add = m_frame.AddCommand(ID_WATCH_LIST_ADD);
    QAction* remove = m_frame.AddCommand(ID_WATCH_LIST_REMOVE);
    QAction* create = m_frame.AddCommand(ID_WATCH_LIST_NEW);
    QAction* rename = m_frame.AddCommand(ID_WATCH_LIST_RENAME);
    QAction* erase = m_frame.AddCommand(ID_WATCH_LIST_DELETE);
    QAction* import = m_frame.AddCommand(ID_WATCH_LIST_IMPORT);
    QAction* exportList = m_frame.AddCommand(ID_WATCH_LIST_EXPORT);
    // Shortcuts that work wherever the window's focus is.
    m_frame.addActions({filter, add});
    connect(filter, &QAction::triggered, this, &SymbolListDock::FocusFilter);
    connect(add, &QAction::triggered, this, &SymbolListDock::OnAddSecurityOnShow);
    connect(remove, &QAction::triggered, this, &SymbolListDock::OnRemoveSelected);
    connect(create, &QAction::triggered, this, &SymbolListDock::OnNewList);
    connect(rename, &QAction::triggered, this, &SymbolListDock::OnRenameList);
    connect(erase, &QAction::triggered, this, &SymbolListDock::OnDeleteList);
    connect(import, &QAction::triggered, this, &SymbolListDock::OnImport);
    connect(exportList, &QAction::triggered, this, &SymbolListDock::OnExport);

    auto* menu = new QMenu(m_listButton);
    menu->addAction(create);
    menu->addAction(rename);
    menu->addAction(erase);
    menu->addSeparator();
    menu->addAction(add);
    menu->addAction(remove);
    menu->addSeparator();
    menu->addAction(import);
    menu->addAction(exportList);
    // Enabled states are brought up to date just before the menu opens.
    connect(menu, &QMenu::aboutToShow, this, &SymbolListDock::UpdateActions);
    m_listButton->setMenu(menu);
}

void SymbolListDock::RestoreSettings() {
    // m_restoring stays true until the function returns, so the sortIndicatorChanged handler does
    // not store the settings while they are being restored.
    const QScopedValueRollback guard(m_restoring, true);
    const SettingsStore& settings = m_document.Settings();
    const QString section = Latin1(SettingsKeys::kSymbolList);
    int column = settings.GetInt(section, Latin1(SettingsKeys::kSymbolListSortColumn), -1);
    // A stored column out of range leaves the table unsorted.
    if (column < -1 || column >= SymbolListModel::kColumnCount) {
        column = -1;
    }
    // Only a stored 1 means descending; any other value means ascending.
    const Qt::SortOrder order =
        settings.GetInt(section, Latin1(SettingsKeys::kSymbolListSortOrder), 0) == 1
            ? Qt::DescendingOrder
            : Qt::AscendingOrder;
    m_table->header()->setSortIndicator(column, order);
    const bool shown = settings.GetInt(section, Latin1(SettingsKeys::kSymbolListShown), 0) == 1;
    setVisible(shown);
    RestoreListChoice();
}

void SymbolListDock::StoreSettings() {
    SettingsStore& settings = m_document.Settings();
    const QString section = Latin1(SettingsKeys::kSymbolList);
    settings.SetInt(section, Latin1(SettingsKeys::kSymbolListShown),
                    toggleViewAction()->isChecked() ? 1 : 0);
    const int column = m_table->header()->sortIndicatorSection();
    settings.SetInt(section, Latin1(SettingsKeys::kSymbolListSortColumn),
                    column >= 0 && column < SymbolListModel::kColumnCount ? column : -1);
    settings.SetInt(section, Latin1(SettingsKeys::kSymbolListSortOrder),
                    m_table->header()->sortIndicatorOrder() == Qt::DescendingOrder ? 1 : 0);
}

void SymbolListDock::OnSecurityChanged(SecurityChange change) {
    const CBars& bars = m_document.Bars();
    const char* directory = bars.GetDirectory();
    const QString folder = directory != nullptr ? QFile::decodeName(directory) : QString();
    // The watch lists follow the document's directory even while the dock is hidden; no directory
    // gives an empty folder.
    if (folder != m_lists.Directory()) {
        m_lists.SetDirectory(folder);
    }
    if (isHidden()) {
        return;  // taken up when the list is shown
    }
    // A different table is taken in full. For the same table with the security reloaded, only that
    // row is refreshed.
    if (!m_model.ShowsTableOf(bars)) {
        TakeTable(true);
    } else if (change == SecurityChange::kReloaded) {
        m_model.Refresh(bars.GetCurrentIndex());
    }
    Follow();
    UpdateActions();
}

void SymbolListDock::OnTableReread() {
    TakeTable(false);
    Follow();
}

void SymbolListDock::TakeTable(bool force) {
    if (isHidden()) {
        return;
    }
    const CBars& bars = m_document.Bars();
    if (!force && m_model.ShowsTableOf(bars)) {
        return;
    }
    // The model reset raises no user choice while the guard is set.
    const QScopedValueRollback guard(m_following, true);
    m_model.SetTable(bars);
    const QString list = CurrentList();
    if (!list.isEmpty()) {
        const std::vector<std::string> symbols = m_lists.Symbols(list);
        m_model.ShowList(&symbols);
    }
}

void SymbolListDock::Follow() {
    // Whatever moved the rows (the filter, a sort, another list) moves Next and Previous too.
    m_frame.RequestIdleUpdate();
    if (isHidden()) {
        return;
    }
    const CBars& bars = m_document.Bars();
    // -1 when there are no symbols. When the mapping yields a negative row, the selection is
    // cleared.
    const int tableRow = bars.GetSymbolCount() > 0 ? bars.GetCurrentIndex() : -1;
    const int row = m_proxy.ProxyRow(m_model.RowOfTableRow(tableRow));
    const QScopedValueRollback guard(m_following, true);
    QItemSelectionModel* selection = m_table->selectionModel();
    if (row < 0) {
        selection->clear();
        return;
    }
    const QModelIndex shown = m_proxy.index(row, 0);
    // The current index is set only when the current or selected row differs, so no needless
    // selection signals are sent.
    if (selection->currentIndex().row() != row || !selection->isRowSelected(row)) {
        selection->setCurrentIndex(shown,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_table->scrollTo(shown);
}

void SymbolListDock::OnUserChose(const QModelIndex& index) {
    UpdateActions();
    // UpdateActions runs even for the dock's own moves, because the selected row still changed.
    if (m_following || !index.isValid()) {
        return;
    }
    const int tableRow = m_model.TableRow(m_proxy.SourceRow(index.row()));
    if (tableRow < 0) {
        return;  // a watch list's symbol that is not in the directory
    }
    // If the chart shows row 10 and row 4 is chosen, the view moves by -6.
    const int delta = tableRow - m_document.Bars().GetCurrentIndex();
    if (delta != 0) {
        m_view.MoveBy(delta);
    }
}

bool SymbolListDock::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Down with an empty result is still swallowed, so the cursor stays in the filter.
        if (key->key() == Qt::Key_Down) {
            if (m_proxy.rowCount() > 0) {
                m_table->setFocus(Qt::OtherFocusReason);
                const QModelIndex first = m_proxy.index(0, 0);
                {
                    const QScopedValueRollback guard(m_following, true);
                    m_table->selectionModel()->setCurrentIndex(
                        first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                }
                // This is called after the guard is released, because OnUserChose returns early
                // while m_following is set.
                OnUserChose(first);
            }
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            // Escape in an empty filter gives the focus to the chart; otherwise it clears the text
            // first.
            if (m_filter->text().isEmpty()) {
                m_view.setFocus(Qt::OtherFocusReason);
            } else {
                m_filter->clear();
            }
            return true;
        }
    }
    return QDockWidget::eventFilter(watched, event);
}

void SymbolListDock::closeEvent(QCloseEvent* event) {
    QDockWidget::closeEvent(event);
    // A closed dock stores itself as not shown.
    if (event->isAccepted()) {
        hide();
        StoreSettings();
    }
}

void SymbolListDock::ShowByCommand() {
    if (isHidden()) {
        show();
        // The setting is written only when the dock actually changes to shown.
        StoreSettings();
    }
}

void SymbolListDock::FocusFilter() {
    ShowByCommand();
    raise();
    m_filter->setFocus(Qt::ShortcutFocusReason);
    m_filter->selectAll();
}

// Null when the list does not decide the order (hidden, or the whole directory). Rows come in the
// model's order, neither filtered nor sorted, and symbols missing from the directory are left out.
std::optional<std::vector<int>> SymbolListDock::SlideShowRows() const {
    if (isHidden() || CurrentList().isEmpty()) {
        return std::nullopt;
    }
    std::vector<int> rows;
    for (int row = 0; row < m_model.rowCount(); ++row) {
        if (m_model.TableRow(row) >= 0) {
            rows.push_back(m_model.TableRow(row));
        }
    }
    return rows;
}

// True while shown and a watch list, a sort or a filter makes the shown order differ from the
// table's.
bool SymbolListDock::OrdersRows() const {
    return !isHidden() && (!CurrentList().isEmpty() || m_proxy.sortColumn() >= 0 ||
                           !m_proxy.FilterText().isEmpty());
}

// Returns -1 when no row qualifies. If the view shows table rows 7, 3, (missing), 9 and the chart
// is on 3, one step forward skips the missing row and gives 9. Asking for more steps than exist
// stops at the last row found. remaining is a long, so the absolute value of the smallest int does
// not overflow.
std::optional<int> SymbolListDock::RowInOrder(int tableRow, int steps) const {
    if (!OrdersRows() || steps == 0) {
        return std::nullopt;
    }
    // From the row of the security on show; from before the first row or after the last when it
    // is not among those shown. Rows of symbols not in the directory, and the same security met
    // again further on (a list may name it in two letter cases), are stepped over.
    const int count = m_proxy.rowCount();
    const int direction = steps > 0 ? 1 : -1;
    int at = m_proxy.ProxyRow(m_model.RowOfTableRow(tableRow));
    if (at < 0) {
        at = direction > 0 ? -1 : count;
    }
    int target = -1;
    long remaining = std::abs(static_cast<long>(steps));
    for (int row = at + direction; row >= 0 && row < count && remaining > 0; row += direction) {
        const int candidate = m_model.TableRow(m_proxy.SourceRow(row));
        if (candidate >= 0 && candidate != tableRow) {
            target = candidate;
            --remaining;
        }
    }
    return target;
}

std::string SymbolListDock::SelectedSymbol() const {
    const QModelIndex current = m_table->selectionModel()->currentIndex();
    // Empty when there is no current row or the current row is not selected.
    if (!current.isValid() || !m_table->selectionModel()->isRowSelected(current.row())) {
        return {};
    }
    const int row = m_proxy.SourceRow(current.row());
    return row >= 0 ? m_model.Symbol(row) : std::string();
}

void SymbolListDock::UpdateActions() {
    const CBars& bars = m_document.Bars();
    const bool directory = !m_lists.Directory().isEmpty();
    const bool list = !CurrentList().isEmpty();
    // GetSymbol yields null when no security is on show.
    const bool onShow = bars.GetSymbol(bars.GetCurrentIndex()) != nullptr;
    m_frame.Action(ID_WATCH_LIST_NEW)->setEnabled(directory);
    m_frame.Action(ID_WATCH_LIST_IMPORT)->setEnabled(directory);
    m_frame.Action(ID_WATCH_LIST_RENAME)->setEnabled(list);
    m_frame.Action(ID_WATCH_LIST_DELETE)->setEnabled(list);
    // Export works for a watch list or for the whole directory when it holds any symbol.
    m_frame.Action(ID_WATCH_LIST_EXPORT)->setEnabled(list || bars.GetSymbolCount() > 0);
    m_frame.Action(ID_WATCH_LIST_ADD)->setEnabled(list && onShow);
    m_frame.Action(ID_WATCH_LIST_REMOVE)->setEnabled(list && !SelectedSymbol().empty());
}
