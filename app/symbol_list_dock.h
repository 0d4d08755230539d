#pragma once

#include <QDockWidget>
#include <QTreeView>
#include <optional>
#include <vector>

#include "app/styled_symbol_list_model.h"

class CGraftonDoc;
class CGraftonView;
class CMainFrame;
class QComboBox;
class QLayout;
class QLineEdit;
class QToolButton;
class WatchLists;
enum class SecurityChange;

// The list view of the symbol list. Its navigation keys (arrows, Page Up and Down, Home, End)
// move through the list, not the window's commands of the same keys; it tells when the user, by
// key, click or typing, made another row current.
class SymbolTableView : public QTreeView {
    Q_OBJECT

public:
    explicit SymbolTableView(QWidget* parent = nullptr);
    void keyboardSearch(const QString& search) override;

signals:
    void UserChose(const QModelIndex& index);
    void EscapePressed();
    void DeletePressed();
    // Ctrl+click, or Compare With from the row's context menu: the row's security is to be
    // compared with the one on show, which stays.
    void CompareAsked(const QModelIndex& index);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    template <typename Step>
    void Chosen(Step step);
};

// The symbol list docked beside the chart (View > Symbol List): a choice of all securities or a
// watch list, a filter, and the list. The security on show is selected and scrolled into view
// whatever changed it; choosing a row charts its security at once.
class SymbolListDock : public QDockWidget {
    Q_OBJECT

public:
    SymbolListDock(CMainFrame& frame, CGraftonDoc& document, CGraftonView& view, WatchLists& lists);
    ~SymbolListDock() override;

    StyledSymbolListModel& Model() { return m_model; }
    SymbolListProxy& Proxy() { return m_proxy; }
    SymbolTableView* Table() const { return m_table; }
    QLineEdit* Filter() const { return m_filter; }
    QComboBox* ListChoice() const { return m_listChoice; }

    // The watch list on show; empty while all securities are.
    QString CurrentList() const;
    // Shows watch list `name`, or all securities for an empty name.
    void ShowList(const QString& name);
    // Shows the list just made (New, Import, the scan's Make Watch List): the symbol list is shown
    // and kept shown, its filter cleared, and the list is the one on show after a restart too.
    void ShowNewList(const QString& name);
    // Next, Previous and the other stepping commands, while the list is shown with a watch list,
    // sorted or filtered: the table row `steps` rows on from the security of `tableRow` among
    // the rows as shown (the last one there when fewer follow, -1 when none does); nothing while
    // the list is hidden or shows all securities in table order.
    std::optional<int> RowInOrder(int tableRow, int steps) const;
    // The table rows a slide show plays: the watch list on show, in its order, without the
    // symbols not in the directory; none while all securities are on show (or the list is hidden).
    std::optional<std::vector<int>> SlideShowRows() const;

    // Shows the list and puts the cursor in the filter.
    void FocusFilter();

    // The watch list commands.
    void OnNewList();
    void OnRenameList();
    void OnDeleteList();
    void OnAddSecurityOnShow();
    void OnRemoveSelected();
    void OnImport();
    void OnExport();

    // Enables the watch list commands for what is on show.
    void UpdateActions();

signals:
    // The security of table row `tableRow` is to be compared with the one on show.
    void CompareRowAsked(int tableRow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLayout* CreateListChoice(QWidget* content);
    QWidget* CreateFilter(QWidget* content);
    QWidget* CreateTable(QWidget* content);
    void ConnectTable();
    void ConnectDocument();
    void ConnectShowing();
    void CreateActions();
    void RestoreSettings();
    void StoreSettings();
    // Shows the list for a command that needs it, and keeps it shown.
    void ShowByCommand();
    void OnSecurityChanged(SecurityChange change);
    void OnTableReread();
    void OnUserChose(const QModelIndex& index);
    void OnListsChanged();
    // The watch list on show, for the next start.
    void StoreListChoice();
    void RestoreListChoice();
    // Says once which files of the lists' folder were not read as lists, and why.
    void TellSkippedLists();
    bool OrdersRows() const;
    // The rows stand for the engine's table, and their values are being read; nothing while the
    // list is hidden.
    void TakeTable(bool force);
    // Selects the security on show and scrolls it into view.
    void Follow();
    void ShowError(const QString& title, const QString& error);
    // The symbol of the row current in the list; empty when none is.
    std::string SelectedSymbol() const;

    CMainFrame& m_frame;
    CGraftonDoc& m_document;
    CGraftonView& m_view;
    WatchLists& m_lists;
    StyledSymbolListModel m_model;
    SymbolListProxy m_proxy{m_model};
    QComboBox* m_listChoice = nullptr;
    QToolButton* m_listButton = nullptr;
    QLineEdit* m_filter = nullptr;
    SymbolTableView* m_table = nullptr;
    bool m_following = false;
    bool m_restoring = false;
    int m_preferredWidth = 0;  // the columns' widths, the frame and the scroll bar
    bool m_sized = false;
    // The list on show when the window last closed, shown once its directory's lists are read.
    struct RestoredList {
        QString directory;
        QString name;
    };
    std::optional<RestoredList> m_restoredList;
    QStringList m_toldSkipped;  // the directories whose skipped list files were told
};
