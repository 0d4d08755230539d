// The symbol list's watch lists: the list on show, kept over a restart, and the commands of the
// Lists button.

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopedValueRollback>

#include "app/graftondoc.h"
#include "app/mainframe.h"
#include "app/symbol_list_dock.h"
#include "app/watch_list_name_dialog.h"
#include "lists/watch_lists.h"
#include "platform/notifier.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"

namespace {

constexpr const char* kAllSecurities = "All securities";
// A quote directory's path may be long; the name of a list is at most WatchLists::kMaxNameLength.
constexpr int kMaxKeptPath = 4096;

// The settings keys and fixed texts here are plain char strings; each byte is read as one
// character.
QString Latin1(const char* text) {
    return QString::fromLatin1(text);
}

}  // namespace

// Item 0 is the "All securities" entry, which OnListsChanged adds without data, and each later
// item carries its list's name as data. So index 0, and -1 for an empty choice, both give an empty
// name.
QString SymbolListDock::CurrentList() const {
    const int index = m_listChoice->currentIndex();
    return index > 0 ? m_listChoice->itemData(index).toString() : QString();
}

void SymbolListDock::ShowList(const QString& name) {
    // A name that m_lists no longer holds, such as a deleted list or a stale restored one, falls
    // back to all securities instead of leaving an empty or wrong selection.
    const QString shown = m_lists.Contains(name) ? name : QString();
    {
        // With signals blocked, setting the index emits no currentIndexChanged, so nothing
        // connected to the choice reacts to this programmatic change.
        const QSignalBlocker block(m_listChoice);
        m_listChoice->setCurrentIndex(shown.isEmpty() ? 0 : m_listChoice->findData(shown));
    }
    {
        // m_following stays true only while the model is rebuilt, and the rollback restores its
        // earlier value when the block ends.
        const QScopedValueRollback guard(m_following, true);
        if (shown.isEmpty()) {
            m_model.ShowList(nullptr);
        } else {
            // The symbols are copied into a local that lives only until this block ends; the model
            // gets its address for the call.
            const std::vector<std::string> symbols = m_lists.Symbols(shown);
            m_model.ShowList(&symbols);
        }
    }
    m_frame.RequestIdleUpdate();  // Next and Previous follow the list on show
}

// Order matters here: the dock is shown first, then the filter is cleared, then the list is
// chosen. StoreListChoice comes last because it reads CurrentList, which ShowList has just set.
void SymbolListDock::ShowNewList(const QString& name) {
    ShowByCommand();
    // A filter left from before would hide the list's rows.
    m_filter->clear();
    ShowList(name);
    StoreListChoice();
}

// The directory is written only alongside a list name. Choosing all securities therefore clears
// both keys, and RestoreListChoice then keeps nothing.
void SymbolListDock::StoreListChoice() {
    SettingsStore& settings = m_document.Settings();
    const QString section = Latin1(SettingsKeys::kSymbolList);
    const QString list = CurrentList();
    settings.SetString(section, Latin1(SettingsKeys::kSymbolListWatchList), list);
    settings.SetString(section, Latin1(SettingsKeys::kSymbolListDirectory),
                       list.isEmpty() ? QString() : m_lists.Directory());
}

void SymbolListDock::RestoreListChoice() {
    const SettingsStore& settings = m_document.Settings();
    const QString section = Latin1(SettingsKeys::kSymbolList);
    // Both reads are capped, at kMaxNameLength and kMaxKeptPath, so an overlong stored value is
    // not taken as is.
    const QString list = settings.GetString(section, Latin1(SettingsKeys::kSymbolListWatchList),
                                            QString(), WatchLists::kMaxNameLength);
    const QString directory = settings.GetString(
        section, Latin1(SettingsKeys::kSymbolListDirectory), QString(), kMaxKeptPath);
    // Only remembered here. OnListsChanged applies it once the lists of some directory have been
    // read.
    if (!list.isEmpty() && !directory.isEmpty()) {
        m_restoredList = {directory, list};
    }
}

void SymbolListDock::OnListsChanged() {
    QString current = CurrentList();
    // The list on show when the window last closed, once its directory's lists are read.
    if (m_restoredList && !m_lists.Directory().isEmpty()) {
        if (m_lists.Directory() == m_restoredList->directory) {
            current = m_restoredList->name;
        }
        m_restoredList.reset();
    }
    {
        const QSignalBlocker block(m_listChoice);
        // The choice is rebuilt from scratch, so renamed or removed lists disappear. ShowList
        // below then reselects `current`, or all securities if it is gone.
        m_listChoice->clear();
        m_listChoice->addItem(Latin1(kAllSecurities));
        for (const QString& name : m_lists.Names()) {
            m_listChoice->addItem(name, name);
        }
    }
    ShowList(current);
    UpdateActions();
    TellSkippedLists();
}

void SymbolListDock::TellSkippedLists() {
    // Once a session for each directory: the files stay as they are until the user moves them.
    const QStringList skipped = m_lists.Skipped();
    // m_toldSkipped lives only in memory, so each directory is reported at most once per session.
    // An empty skipped list reports nothing and does not mark the directory.
    if (skipped.isEmpty() || m_toldSkipped.contains(m_lists.Directory())) {
        return;
    }
    m_toldSkipped << m_lists.Directory();
    m_document.GetNotifier().ShowDetailedMessage(
        QStringLiteral("Some files in the watch lists' folder %1 are not read as watch lists; "
                       "they are left as they are.")
            .arg(QDir::toNativeSeparators(m_lists.Folder()))
            .toStdString(),
        MessageIcon::kError, skipped.join(QLatin1Char('\n')).toStdString());
}

void SymbolListDock::ShowError(const QString& title, const QString& error) {
    m_document.GetNotifier().ShowDetailedMessage(title.toStdString(), MessageIcon::kError,
                                                 error.toStdString());
}

void SymbolListDock::OnNewList() {
    bool ok = false;
    // FreeName proposes a default based on "Watch List"; `ok` stays false when the user cancels.
    const QString name = AskWatchListName(this, QStringLiteral("New Watch List"),
                                          QStringLiteral("Name of the list:"),
                                          m_lists.FreeName(QStringLiteral("Watch List")), &ok);
    if (!ok) {
        return;
    }
    QString error;
    // A new list starts with no symbols.
    if (!m_lists.Create(name, {}, &error)) {
        ShowError(QStringLiteral("The watch list could not be made."), error);
        return;
    }
    ShowNewList(name);
}

void SymbolListDock::OnRenameList() {
    const QString list = CurrentList();
    if (list.isEmpty()) {
        return;
    }
    bool ok = false;
    const QString name = AskWatchListName(this, QStringLiteral("Rename Watch List"),
                                          QStringLiteral("New name of the list:"), list, &ok);
    if (!ok) {
        return;
    }
    QString error;
    if (!m_lists.Rename(list, name, &error)) {
        ShowError(QStringLiteral("The watch list could not be renamed."), error);
        return;
    }
    // The renamed list is shown and stored so that a restart opens it under its new name.
    ShowList(name);
    StoreListChoice();
}

void SymbolListDock::OnDeleteList() {
    const QString list = CurrentList();
    if (list.isEmpty()) {
        return;
    }
    if (QMessageBox::question(this, QStringLiteral("Delete Watch List"),
                              QStringLiteral("Delete the watch list \"%1\"?").arg(list)) !=
        QMessageBox::Yes) {
        return;
    }
    QString error;
    if (!m_lists.Remove(list, &error)) {
        ShowError(QStringLiteral("The watch list could not be deleted."), error);
        return;
    }
    // No list is selected here; the stored choice is whatever the list choice shows after the
    // removal.
    StoreListChoice();
}

void SymbolListDock::OnAddSecurityOnShow() {
    const QString list = CurrentList();
    const CBars& bars = m_document.Bars();
    // The symbol comes from the bar index on show; a null symbol means no security is on show, and
    // then nothing is added.
    const char* symbol = bars.GetSymbol(bars.GetCurrentIndex());
    if (list.isEmpty() || symbol == nullptr) {
        return;
    }
    ShowByCommand();
    QString error;
    if (!m_lists.AddSymbol(list, symbol, &error)) {
        ShowError(QStringLiteral("The security could not be added to the watch list."), error);
    }
}

void SymbolListDock::OnRemoveSelected() {
    const QString list = CurrentList();
    const std::string symbol = SelectedSymbol();
    // Needs both a watch list on show and a current row; with all securities on show there is
    // nothing to take out.
    if (list.isEmpty() || symbol.empty()) {
        return;
    }
    QString error;
    if (!m_lists.RemoveSymbol(list, symbol, &error)) {
        ShowError(QStringLiteral("The security could not be taken out of the watch list."), error);
    }
}

void SymbolListDock::OnImport() {
    QFileDialog dialog(this, QStringLiteral("Import Watch List"), QDir::homePath());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(
        {QStringLiteral("Watch lists (*.txt *.csv)"), QStringLiteral("All files (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    QString name;
    QString error;
    // Import reports the name of the list it made, and that name is then shown as a new list.
    if (!m_lists.Import(dialog.selectedFiles().front(), &name, &error)) {
        ShowError(QStringLiteral("The watch list could not be imported."), error);
        return;
    }
    ShowNewList(name);
}

void SymbolListDock::OnExport() {
    const QString list = CurrentList();
    std::vector<std::string> symbols;
    // With all securities on show, every symbol of the bars is exported in table order, ignoring
    // the filter and sort.
    if (list.isEmpty()) {
        const CBars& bars = m_document.Bars();
        for (int row = 0; row < bars.GetSymbolCount(); ++row) {
            symbols.emplace_back(bars.GetSymbol(row));
        }
    } else {
        symbols = m_lists.Symbols(list);
    }
    const QString base = list.isEmpty() ? QStringLiteral("symbols") : list;
    QFileDialog dialog(this, QStringLiteral("Export Watch List"),
                       QDir::homePath() + QLatin1Char('/') + base + QStringLiteral(".txt"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilters({QStringLiteral("Watch lists (*.txt)"), QStringLiteral("All files (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    QString error;
    if (!WatchLists::Export(symbols, dialog.selectedFiles().front(), &error)) {
        ShowError(QStringLiteral("The watch list could not be exported."), error);
    }
}
