/*
 * Runs the document side of the window: it opens a MASTER file into the chart engine, handles the
 * Go To, View Options and Studies dialogs, and reloads when the directory watcher reports changes.
 * Each command that changes what is shown ends by emitting AllViewsNeedUpdate so the chart and
 * status bar redraw. The engine's security listener re-emits each change as
 * CurrentSecurityChanged. That signal is wired back to FollowCurrentSecurity, so the watcher
 * always follows the security on show. The watcher's IndexChanged re-reads the symbol table, and
 * DataChanged re-reads only the current symbol.
 */
#include "app/graftondoc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "dialogs/gotodlg.h"
#include "dialogs/studiesdlg.h"
#include "dialogs/voptdlg.h"
#include "platform/notifier.h"
#include "platform/quote_text.h"
#include "platform/settings_store.h"
#include "settings/study_settings.h"
#include "settings/view_option_settings.h"

// The engine gets the notifier so it can report its own read problems. The self-connection to
// FollowCurrentSecurity means every security change, whatever caused it, moves the watcher to the
// new data file.
CGraftonDoc::CGraftonDoc(SettingsStore& settings, Notifier& notifier)
    : m_settings(settings), m_notifier(notifier), m_bars(&notifier) {
    connect(&m_watcher, &DirectoryWatcher::IndexChanged, this, &CGraftonDoc::OnIndexChanged);
    connect(&m_watcher, &DirectoryWatcher::DataChanged, this, &CGraftonDoc::OnDataChanged);
    connect(this, &CGraftonDoc::CurrentSecurityChanged, this, &CGraftonDoc::FollowCurrentSecurity);
    m_bars.AddSecurityListener(
        [this](SecurityChange change) { emit CurrentSecurityChanged(change); });
}

void CGraftonDoc::FollowCurrentSecurity() {
    m_watcher.FollowSecurityOnShow(m_bars);
}

void CGraftonDoc::OnIndexChanged() {
    // Only a re-read that actually changed the table emits TableReread (which an open Go To dialog
    // follows) and a redraw; an unchanged index does nothing.
    if (m_bars.RefreshTable()) {
        emit TableReread();
        emit AllViewsNeedUpdate();
    }
}

void CGraftonDoc::OnDataChanged() {
    // Likewise, only a re-read that changed the current symbol asks for a redraw.
    if (m_bars.RefreshCurrentSymbol()) {
        emit AllViewsNeedUpdate();
    }
}

void CGraftonDoc::LoadViewOptions() {
    ApplyStoredViewOptions(m_bars, m_settings);
    // Studies are set after the view options, and both come from the settings each time a file is
    // opened.
    m_bars.SetStudies(ReadStudies(m_settings));
}

void CGraftonDoc::OnStudies(QWidget* parent) {
    // The studies offered are those the security on show can have.
    FieldPresence fields{};
    // There is one flag per field role. A role counts as present only when a series is loaded and
    // carries that field, so with nothing loaded every flag is false.
    for (int role = 0; role < kFieldRoleCount; ++role) {
        fields[static_cast<std::size_t>(role)] =
            m_bars.IsSeriesLoaded() &&
            SeriesHasField(m_bars.Series(), static_cast<FieldRole>(role));
    }
    CStudiesDialog dialog(m_bars.Studies(), fields, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Cancel leaves the engine's studies untouched. On OK the studies go to the engine first and
    // are then stored as the engine holds them.
    m_bars.SetStudies(dialog.Studies());
    StoreStudies(m_bars.Studies(), m_settings);
    emit AllViewsNeedUpdate();
}

bool CGraftonDoc::OnOpenDocument(const QString& path) {
    // The framework's own step: the file must open for reading (it reads nothing of it). Only
    // regular files qualify, so a FIFO cannot hang the program.
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        const QString reason = !info.exists()   ? QStringLiteral("The file does not exist.")
                               : !info.isFile() ? QStringLiteral("It is not a file.")
                                                : file.errorString();
        m_notifier.ShowMessage(QStringLiteral("Cannot open %1.\n%2")
                                   .arg(QDir::toNativeSeparators(path), reason)
                                   .toStdString(),
                               MessageIcon::kError);
        return false;
    }
    file.close();

    // The order matters. The watcher stops before the reset so no change notice reaches a
    // half-cleared engine, and options and studies are applied before the master is read so the
    // first load already uses them.
    m_watcher.Stop();
    m_bars.Reset();
    LoadViewOptions();
    const QByteArray localPath = QFile::encodeName(path);
    // A path the engine refuses as a MASTER only gets a notice. The open still returns true, and
    // the views redraw on the reset engine.
    if (m_bars.SetMasterPath(localPath.constData())) {
        // ReadMaster returns 0 on success; only then is the current symbol loaded and its
        // directory watched.
        if (m_bars.ReadMaster() == 0) {
            m_bars.LoadCurrentSymbol();
            const std::string directory = m_bars.GetDirectory();
            // A trailing slash is added when missing: "/data/q" becomes "/data/q/", while
            // "/data/q/" and an empty directory are passed unchanged.
            m_watcher.Watch(QFile::decodeName(
                (directory.empty() || directory.back() == '/' ? directory : directory + '/')
                    .c_str()));
            FollowCurrentSecurity();
        }
    } else {
        m_notifier.ShowMessage("You have not selected a file named \"MASTER\"", MessageIcon::kNone);
    }
    emit AllViewsNeedUpdate();
    return true;
}

void CGraftonDoc::OnGoTo(QWidget* parent) {
    CGoToDialog dialog(m_settings, parent);
    dialog.m_pBars = &m_bars;
    connect(this, &CGraftonDoc::TableReread, &dialog, &CGoToDialog::FollowTable);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The row chosen, not the first of its symbol; with no line chosen, the engine says so.
    if (dialog.m_selectedRow < 0 || m_bars.LoadRow(dialog.m_selectedRow) != 0) {
        const std::string symbol = ToWindows1252(CGoToDialog::SymbolOfLine(dialog.m_selectedLine));
        m_bars.SearchSetSymbolIndex(symbol.c_str());
    }
    emit AllViewsNeedUpdate();
}

void CGraftonDoc::OnViewOptions(QWidget* parent) {
    CViewOptionsDialog dialog(m_bars, m_notifier, parent);
    dialog.m_options = m_bars.GetViewOptions();
    dialog.m_colorByDirection = m_bars.GetChartLooks().colorByDirection;
    // The value is remembered so that a change to hide-bad-data can be detected after OK.
    const int hideBadDataBefore = m_bars.GetHideBadData();
    if (dialog.exec() != QDialog::Accepted) {
        return;  // the palette picks are discarded by the next paint
    }
    m_bars.SetViewOptions(dialog.m_options);
    ChartLooks looks = m_bars.GetChartLooks();
    looks.colorByDirection = dialog.m_colorByDirection;
    m_bars.SetChartLooks(looks);
    // The dialog's palette picks become the colours in use before StoreViewOptions reads the
    // engine, so the committed colours are the ones stored.
    m_bars.CommitWorkingColors();
    StoreViewOptions(m_bars, m_settings);

    if (m_bars.GetHideBadData() != hideBadDataBefore) {
        // Hiding bad data changes which bars the series holds, so the series is freed and read
        // again.
        m_bars.FreeSeries();
        m_bars.LoadCurrentSymbol();
    }
    emit AllViewsNeedUpdate();
}

void CGraftonDoc::ShowRow(int row) {
    // Rows outside 0 to count-1 are ignored.
    if (row < 0 || row >= m_bars.GetSymbolCount()) {
        return;
    }
    // MoveSymbolIndex takes a relative step: from index 5, row 8 moves by 3 and row 2 moves by -3.
    m_bars.MoveSymbolIndex(row - m_bars.GetCurrentIndex());
    emit AllViewsNeedUpdate();
}
