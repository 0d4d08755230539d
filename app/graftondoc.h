#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "app/directory_watcher.h"
#include "chart/bars.h"
#include "chart/chart_navigator.h"

class FormulaLibrary;
class Notifier;
class QWidget;
class SettingsStore;

// The single document: owns the chart engine for the whole run and opens MASTER files into it
// with the viewing options from the settings. It never writes a quote file and never saves
// anything of its own.
class CGraftonDoc : public QObject {
    Q_OBJECT

public:
    CGraftonDoc(SettingsStore& settings, Notifier& notifier);
    ~CGraftonDoc() override;

    // Reads the user's formulas from `folder` and makes them studies, before the stored studies
    // (which may name them) are read.
    void SetFormulasFolder(const QString& folder);
    FormulaLibrary* Formulas() { return m_formulas.get(); }

    CBars& Bars() { return m_bars; }
    const CBars& Bars() const { return m_bars; }
    // What the chart shows of the security on show: its period, position and zoom, shared by the
    // view, the slide show, printing and export.
    ChartNavigator& Navigator() { return m_navigator; }
    Notifier& GetNotifier() { return m_notifier; }
    SettingsStore& Settings() { return m_settings; }

    // Opens `path` as File, Open does. Returns false (with a message) only when the file cannot
    // be opened at all; a file that is not a MASTER, or one that fails to read, still succeeds
    // and leaves the engine reset or partly loaded with the engine's own message.
    bool OnOpenDocument(const QString& path);
    // New leaves the engine as it is.
    void OnNewDocument() {}

    // Reads the viewing options and colours from the settings into the engine, keeping each
    // within the range the View Options dialog allows, and the studies.
    void LoadViewOptions();

    // The Go To command: pick a security from the list; OK makes it current.
    void OnGoTo(QWidget* parent);
    // The View Options command: OK applies the options, makes the palette picks the screen
    // colours, stores all of it, and reloads the series when hide-bad-data changed.
    void OnViewOptions(QWidget* parent);
    // View > Studies: OK applies the chosen studies to every security and stores them. A formula
    // made, changed or deleted there is drawn as it is now, OK or not.
    void OnStudies(QWidget* parent);

    // Charts the security of row `row` of the symbol table (a row of a scan's result).
    void ShowRow(int row);

    // Follows the security on show, so a change to its data file reloads it; the table is read
    // again when the directory's index files change. Done at every CurrentSecurityChanged.
    void FollowCurrentSecurity();

    // The watcher of the open directory (tests wait for it to have looked).
    DirectoryWatcher& Watcher() { return m_watcher; }

    const QString& PathName() const { return m_pathName; }
    void SetPathName(const QString& path) { m_pathName = path; }

signals:
    // The chart and the status bar must be redrawn.
    void AllViewsNeedUpdate();
    // The security on show has changed, whatever moved it (Next and Previous, Go To, the slide
    // show, opening a directory, a reload by the directory watcher): another one, or the same one
    // read again.
    void CurrentSecurityChanged(SecurityChange change);
    // The symbol table was read again (the directory's index files changed).
    void TableReread();

private:
    void OnIndexChanged();
    void OnDataChanged();

    SettingsStore& m_settings;
    Notifier& m_notifier;
    CBars m_bars;
    ChartNavigator m_navigator{m_bars};
    QString m_pathName;
    DirectoryWatcher m_watcher;
    std::unique_ptr<FormulaLibrary> m_formulas;
};
