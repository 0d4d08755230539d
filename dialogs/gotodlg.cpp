/*
 * Lists every row of the chart engine's symbol table as a "symbol, tab, name" line and lets the
 * user pick one to chart. Three vectors move together: m_lines holds the lines in Windows-1252 as
 * BuildSymbolLines made them, m_rows maps each line to its table row, and m_files keeps each table
 * row's data file from the last rebuild. FillSymbolList first reads the buttons and the selection
 * back through ExchangeOut, stores the order, rebuilds, and then restores the selection through
 * ExchangeIn, so a re-sort keeps the chosen security. OK runs ExchangeOut once more, which leaves
 * the answer in m_selectedLine and m_selectedRow.
 */
#include "dialogs/gotodlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "chart/bars.h"
#include "dialogs/fixed_dialog.h"
#include "dialogs/goto_lines.h"
#include "dialogs/tabbed_line_delegate.h"
#include "platform/quote_text.h"
#include "platform/screen.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "res/control_ids.h"
#include "ui_gotodlg.h"

CGoToDialog::CGoToDialog(SettingsStore& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_ui(std::make_unique<Ui::GoToDialog>()) {
    m_ui->setupUi(this);
    MakeFixedSize(*this);
    TagControls(this, {{IDC_SYMBOL_LIST, "symbolList"},
                       {IDC_SORT_MASTER_ORDER, "masterOrderRadio"},
                       {IDC_SORT_SYMBOL, "symbolRadio"},
                       {IDC_SORT_NAME, "nameRadio"},
                       {IDOK_BUTTON, "okButton"},
                       {IDCANCEL_BUTTON, "cancelButton"}});
    m_ui->symbolList->setItemDelegate(new TabbedLineDelegate(m_ui->symbolList));
    m_ui->symbolList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui->symbolList->setUniformItemSizes(true);
    m_ui->symbolList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QFontMetrics metrics = m_ui->symbolList->fontMetrics();
    // The list is wide enough for the symbol column, fifteen wide letters of name, the vertical
    // scroll bar and an 8-pixel margin; WidenForLongNames may raise this later but never lowers
    // it.
    m_ui->symbolList->setMinimumWidth(TabbedLineDelegate::NameColumn(metrics) +
                                      metrics.horizontalAdvance(QStringLiteral("MMMMMMMMMMMMMMM")) +
                                      m_ui->symbolList->verticalScrollBar()->sizeHint().width() +
                                      8);
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // A click or the button's Alt key re-sorts; typing then goes on in the list.
    for (QRadioButton* radio : {m_ui->masterOrderRadio, m_ui->symbolRadio, m_ui->nameRadio}) {
        // FillSymbolList reads the newly checked button through ExchangeOut, so the click alone
        // decides the new order.
        connect(radio, &QRadioButton::clicked, this, [this] {
            FillSymbolList();
            m_ui->symbolList->setFocus(Qt::OtherFocusReason);
        });
    }
    // One line stays selected: Ctrl+click on the selected line would leave OK nothing to go to.
    connect(m_ui->symbolList, &QListWidget::itemSelectionChanged, this, [this] {
        QListWidgetItem* current = m_ui->symbolList->currentItem();
        // The current item stays current when its selection is cleared, so it is the one put back.
        if (m_ui->symbolList->selectedItems().isEmpty() && current != nullptr) {
            current->setSelected(true);
        }
    });
    // The filter sees key presses before the list does, so the list's own keyboard search never
    // moves the selection as well.
    m_ui->symbolList->installEventFilter(this);
    // A double-click is OK.
    connect(m_ui->symbolList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // Connected to accepted, so only OK or a double-click refresh the result; after Cancel the two
    // result fields hold what the last rebuild's ExchangeOut read.
    connect(this, &QDialog::accepted, this, &CGoToDialog::ExchangeOut);
}

CGoToDialog::~CGoToDialog() = default;

QListWidget* CGoToDialog::List() const {
    return m_ui->symbolList;
}

QString CGoToDialog::SymbolOfLine(const QString& line) {
    return line.section(QLatin1Char('\t'), 0, 0).left(16);
}

void CGoToDialog::showEvent(QShowEvent* event) {
    // Placement, the stored order and filling happen only on the first show; a dialog shown again
    // keeps its list and only scrolls.
    if (!m_initialised) {
        m_initialised = true;
        // The rectangle is left, top, right, bottom from the current position and frame size; the
        // window moves to its corner as CenterRectOnScreen leaves it.
        Rect rect{x(), y(), x() + frameGeometry().width(), y() + frameGeometry().height()};
        CenterRectOnScreen(rect);
        move(rect.left, rect.top);
        m_sortOrder = m_settings.GetInt(QLatin1String(SettingsKeys::kGoToDialog),
                                        QLatin1String(SettingsKeys::kSorting), 0);
        // The stored order is checked on the buttons before FillSymbolList, because its
        // ExchangeOut takes the order from the buttons and would otherwise replace the stored one
        // with whatever the form starts with.
        ExchangeIn();
        FillSymbolList();
        WidenForLongNames();
        m_ui->symbolList->setFocus();
    }
    QDialog::showEvent(event);
    // Scrolling needs the list's final size, which it has once the dialog is shown.
    QTimer::singleShot(0, this, [this] {
        if (QListWidgetItem* selected = m_ui->symbolList->currentItem()) {
            m_ui->symbolList->scrollToItem(selected, QAbstractItemView::PositionAtTop);
        }
    });
}

bool CGoToDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_ui->symbolList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift is allowed so capitals can be typed; keys with Ctrl or Alt pass on unchanged.
        const bool plain = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
        if (plain && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            TypeAhead(key->text());
            // Returning true consumes the key, so the list does not also search with it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CGoToDialog::TypeAhead(const QString& text) {
    // The search text starts over on the first key or after a pause longer than the platform's
    // keyboard input interval.
    if (!m_sinceLastKey.isValid() ||
        m_sinceLastKey.elapsed() > QApplication::keyboardInputInterval()) {
        m_typed.clear();
    }
    m_sinceLastKey.start();
    m_typed += text;
    // A new search starts below the current line, so that the same letter again steps through
    // the lines that begin with it; a longer text first tries the current line.
    const int current = std::max(m_ui->symbolList->currentRow(), 0);
    // Example: with row 5 current, "a" searches from row 6 on; "b" at once after it makes "ab" and
    // searches from the row "a" reached, which may itself match. No current row counts as row 0,
    // so a first letter then searches from row 1 and reaches row 0 only after wrapping.
    const int from = m_typed.size() == 1 ? current + 1 : current;
    // Same mapping as BuildSymbolLines: any order other than 0 or 1, including -1 with no button
    // checked, is name order.
    const bool byName = m_sortOrder != 0 && m_sortOrder != 1;
    // The lines hold Windows-1252 bytes, so the typed text is converted before comparing.
    const int row = FindTypedLine(m_lines, ToWindows1252(m_typed), byName, from);
    if (row >= 0) {
        m_ui->symbolList->setCurrentRow(row);
        m_ui->symbolList->scrollToItem(m_ui->symbolList->item(row));
    }
}

// Names of EMASTER and XMASTER reach 52 characters: the list grows to show the longest whole,
// up to two thirds of the screen. Names of MASTER's 16 characters fit as it is.
void CGoToDialog::WidenForLongNames() {
    const QFontMetrics metrics = m_ui->symbolList->fontMetrics();
    int widest = 0;
    for (const std::string& line : m_lines) {
        const std::size_t tab = line.find('\t');
        // Only names longer than 16 bytes are measured; shorter ones fit the width the constructor
        // set.
        if (tab != std::string::npos && line.size() - tab - 1 > 16) {
            widest = std::max(widest, metrics.horizontalAdvance(
                                          FromWindows1252(std::string_view(line).substr(tab + 1))));
        }
    }
    const int wanted = TabbedLineDelegate::NameColumn(metrics) + widest +
                       m_ui->symbolList->verticalScrollBar()->sizeHint().width() + 12;
    const QScreen* screen = this->screen();
    // Capped at two thirds of the available screen width, e.g. 1280 pixels on a 1920-pixel screen;
    // with no screen there is no cap.
    const int most = screen != nullptr ? screen->availableGeometry().width() * 2 / 3 : wanted;
    // The list only ever grows here; after growing, the dialog refits and is centred again with
    // its new frame size.
    if (wanted > m_ui->symbolList->minimumWidth()) {
        m_ui->symbolList->setMinimumWidth(std::min(wanted, most));
        adjustSize();
        Rect rect{0, 0, frameGeometry().width(), frameGeometry().height()};
        CenterRectOnScreen(rect);
        move(rect.left, rect.top);
    }
}

void CGoToDialog::ExchangeOut() {
    m_sortOrder = m_ui->masterOrderRadio->isChecked() ? 0
                  : m_ui->symbolRadio->isChecked()    ? 1
                  : m_ui->nameRadio->isChecked()      ? 2
                                                      : -1;
    const QListWidgetItem* selected = m_ui->symbolList->currentItem();
    // A current item that is not selected counts as no choice: the line becomes empty and the row
    // -1.
    const bool chosen = selected != nullptr && selected->isSelected();
    m_selectedLine = chosen ? selected->text() : QString();
    const int line = m_ui->symbolList->currentRow();
    // The row is looked up only when the current row lies within m_rows.
    m_selectedRow = chosen && line >= 0 && line < static_cast<int>(m_rows.size())
                        ? m_rows[static_cast<std::size_t>(line)]
                        : -1;
}

void CGoToDialog::ExchangeIn() {
    // A stored order outside 0 to 2 leaves every button clear.
    QRadioButton* radios[] = {m_ui->masterOrderRadio, m_ui->symbolRadio, m_ui->nameRadio};
    // Auto-exclusivity is off while each button is set, because an auto-exclusive checked button
    // cannot be unchecked; this is what lets an out-of-range order clear all three.
    for (int i = 0; i < 3; ++i) {
        radios[i]->setAutoExclusive(false);
        radios[i]->setChecked(i == m_sortOrder);
        radios[i]->setAutoExclusive(true);
    }
    // The table row is preferred since two lines can have the same text; the saved line is matched
    // as a case-insensitive prefix only when no row is known.
    if (m_selectedRow >= 0) {
        SelectLineOfRow(m_selectedRow);
    } else if (!m_selectedLine.isEmpty()) {
        SelectLineStartingWith(m_selectedLine);
    }
}

void CGoToDialog::SelectLineOfRow(int row) {
    // The first line of that row; when no line has it the current line stays as it is.
    const auto line = std::find(m_rows.begin(), m_rows.end(), row);
    if (line != m_rows.end()) {
        m_ui->symbolList->setCurrentRow(static_cast<int>(line - m_rows.begin()));
    }
}

void CGoToDialog::SelectLineStartingWith(const QString& prefix) {
    const int row = FindLineStartingWith(m_lines, ToWindows1252(prefix));
    if (row >= 0) {
        m_ui->symbolList->setCurrentRow(row);
    }
}

void CGoToDialog::FollowTable() {
    const QListWidgetItem* selected = m_ui->symbolList->currentItem();
    const std::string symbol =
        selected != nullptr ? ToWindows1252(SymbolOfLine(selected->text())) : std::string();
    // The file of the selected row as the table held it before it was read again.
    const int before = selected != nullptr
                           ? m_rows[static_cast<std::size_t>(m_ui->symbolList->row(selected))]
                           : -1;
    // m_files still describes the table as last listed, so the file is taken by the old row number
    // before the rebuild renumbers rows.
    const std::string file = before >= 0 && before < static_cast<int>(m_files.size())
                                 ? m_files[static_cast<std::size_t>(before)]
                                 : std::string();
    FillSymbolList();
    int line = -1;
    // The first line whose row has both the old symbol and the old file wins; with no file known
    // this pass is skipped and the symbol alone decides.
    for (std::size_t i = 0; i < m_lines.size() && line < 0 && !file.empty(); ++i) {
        const SecurityRow& row = m_pBars->Rows()[static_cast<std::size_t>(m_rows[i])];
        if (row.symbol == symbol && RowFileName(row) == file) {
            line = static_cast<int>(i);
        }
    }
    if (line < 0) {
        line = FindLineWithSymbol(m_lines, symbol);
    }
    // When neither search finds the symbol, the selection stays as FillSymbolList left it.
    if (line >= 0) {
        m_ui->symbolList->setCurrentRow(line);
        m_ui->symbolList->scrollToItem(m_ui->symbolList->item(line));
    }
}

void CGoToDialog::FillSymbolList() {
    // The order and selection are read from the widgets before they are cleared, so the rebuilt
    // list can reselect the same table row.
    ExchangeOut();
    m_settings.SetInt(QLatin1String(SettingsKeys::kGoToDialog),
                      QLatin1String(SettingsKeys::kSorting), m_sortOrder);
    m_ui->symbolList->clear();
    m_lines.clear();
    // With no engine table the list stays empty.
    if (m_pBars == nullptr) {
        return;
    }
    SymbolLines built = BuildSymbolLines(*m_pBars, m_sortOrder);
    QStringList items;
    items.reserve(static_cast<qsizetype>(built.lines.size()));
    for (const std::string& line : built.lines) {
        items.append(FromWindows1252(line));
    }
    m_lines = std::move(built.lines);
    m_rows = std::move(built.rows);
    m_files.clear();
    // m_files is indexed by table row, not by line, and is what FollowTable compares against after
    // the table is read again.
    for (const SecurityRow& row : m_pBars->Rows()) {
        m_files.push_back(RowFileName(row));
    }
    m_ui->symbolList->addItems(items);
    // The current security's line, unless the user had selected another before a re-sort.
    SelectLineOfRow(m_pBars->GetCurrentIndex());
    ExchangeIn();
    if (QListWidgetItem* selected = m_ui->symbolList->currentItem()) {
        m_ui->symbolList->scrollToItem(selected, QAbstractItemView::PositionAtTop);
    }
}
