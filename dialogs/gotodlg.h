#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <memory>
#include <string>
#include <vector>

class CBars;
class QListWidget;
class SettingsStore;
namespace Ui {
class GoToDialog;
}

// Go To Chart: picks one security of the symbol table from a list of symbol, tab, name, ordered
// as in MASTER, by symbol or by name. The chosen order is kept in the settings ("Sorting"),
// written every time the list is rebuilt, also when the dialog is then cancelled.
class CGoToDialog : public QDialog {
    Q_OBJECT

public:
    CGoToDialog(SettingsStore& settings, QWidget* parent = nullptr);
    ~CGoToDialog() override;

    CBars* m_pBars = nullptr;  // set by the caller before the dialog runs
    QString m_selectedLine;    // the chosen line (symbol, tab, name) after OK
    // The chosen line's row of the table after OK, -1 for none: a security of its own also where
    // another row has the same symbol and name.
    int m_selectedRow = -1;
    int m_sortOrder = 0;  // 0 master-file order, 1 symbol, 2 name; -1 when none is checked

    // The list, for tests.
    QListWidget* List() const;
    // Rebuilds the list in the checked order (a sort button was clicked).
    void FillSymbolList();
    // Lists the engine's table again after it was read anew, keeping the selected security's line
    // selected while the table still has its symbol (the same file first).
    void FollowTable();
    // The symbol of a line: the characters before its first tab.
    static QString SymbolOfLine(const QString& line);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ExchangeOut();
    void ExchangeIn();
    void SelectLineStartingWith(const QString& prefix);
    void SelectLineOfRow(int row);
    void WidenForLongNames();
    // Letters typed into the list find the line whose sorted column (the name when the list is in
    // name order, else the symbol) begins with them; a pause starts a new search.
    void TypeAhead(const QString& text);

    SettingsStore& m_settings;
    std::vector<std::string> m_lines;  // the list's lines as the files hold them (Windows-1252)
    std::vector<int> m_rows;           // each line's row of the table
    std::vector<std::string> m_files;  // each row's data file, as the table was listed
    std::unique_ptr<Ui::GoToDialog> m_ui;
    bool m_initialised = false;
    QString m_typed;  // the type-ahead so far
    QElapsedTimer m_sinceLastKey;
};
