#pragma once

#include <QHash>
#include <QMainWindow>
#include <QStringList>

#include "platform/gdi_types.h"
#include "quotes/period_bars.h"

class CGraftonDoc;
class QAction;
class QLabel;
class QMenu;
class QToolBar;
class StatusDiscPane;
struct ChartLooks;

// The main window: menus, accelerators, toolbar and status bar. It shows where the user stands in
// the symbol table ("Symbol %d of %d" and the progress disc) and holds no navigation logic of its
// own: the commands' handlers belong to the view, the document and the application.
class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    explicit CMainFrame(CGraftonDoc& document);
    // The docked panels go first, while the frame is whole: hiding them on the way out calls back
    // into it.
    ~CMainFrame() override;

    // The action of a command id (res/command_ids.h), or null.
    QAction* Action(int id) const { return m_actions.value(id); }
    // A command of the command table added by a part of the window built outside the frame:
    // `action` (a new one when null) gets the command's texts and keys and is found by Action().
    QAction* AddCommand(int id, QAction* action = nullptr);
    QMenu* ViewMenu() const { return m_viewMenu; }

    // Sizes the whole window, frame included, to 95 % of the screen, centred. A window manager
    // tells the frame's size only once the window is shown: the window is placed again then.
    void PlaceOnScreen();
    // Moves `rect` (screen pixels) to the centre of the screen, keeping its size.
    static Rect& CenterRectOnScreen(Rect& rect);

    void SetRecentFiles(const QStringList& paths);
    // Checks the Period menu's item of `period`.
    void SetPeriodChecked(BarPeriod period);
    // Checks the items of the chart's style, scale, axis labels and grid.
    void SetLooksChecked(const ChartLooks& looks);
    // The chart's own commands after Next and Previous in its right-button menu: Period, Style,
    // Scale, Crosshair, Axis Labels, Export Chart and Copy.
    void AddChartCommands(QMenu& menu) const;

    // Asks for the status panes and command states to be refreshed when the event loop is idle;
    // the view and the slide show set m_discPending after drawing the chart.
    void RequestIdleUpdate();
    // The refresh itself: enable states, the position pane, and the disc when pending.
    void UpdateCommandUI();
    void UpdateStatusPanes();

    // The chart has been drawn (by the view or the slide show): the disc is repainted at the next
    // refresh.
    void OnChartDrawn();

    // The status bar's prompt pane: a temporary text, or the idle text when `text` is empty.
    void ShowPrompt(const QString& text);

    // The size the chart is laid out on: the client area below the menu bar.
    QSize ChartLayoutSize() const;

    int m_discPending = 0;

    // The position pane's text, for tests.
    QString PositionPaneText() const;

signals:
    // The Draw menu is about to show: its items follow the drawing selected.
    void DrawMenuShowing();
    // A recent file was chosen.
    void RecentFileChosen(const QString& path);
    // Compare > Remove: the compared security at `index`.
    void CompareRemoveChosen(int index);
    // A file named MASTER was dropped on the window.
    void FileDropped(const QString& path);

protected:
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QAction* CreateAction(int id, QAction* action = nullptr);
    void CreateActions();
    void CreateHistoryActions();
    void CreateLookActions();
    void AddLookMenus(QMenu* viewMenu);
    void AddLookToolBar(QToolBar* toolBar);
    void UpdateLookCommands();
    // The Draw menu, its toolbar buttons and Undo and Redo (mainframe_drawings.cpp).
    void CreateDrawingActions();
    void AddDrawingMenu(QMenu* editMenu);
    void AddDrawingToolBar(QToolBar* toolBar);
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    // With GRAFTON_STATUS_FILE set, the position pane's text and the prompt on two lines there.
    void WriteStatusFile() const;

    CGraftonDoc& m_document;
    QHash<int, QAction*> m_actions;
    QList<QAction*> m_recentFileActions;
    QAction* m_noRecentFile = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_periodMenu = nullptr;
    QMenu* m_compareMenu = nullptr;
    QMenu* m_removeComparedMenu = nullptr;
    QMenu* m_styleMenu = nullptr;
    QMenu* m_scaleMenu = nullptr;
    QLabel* m_positionPane = nullptr;
    StatusDiscPane* m_discPane = nullptr;
    bool m_updateQueued = false;
    bool m_placedWithoutFrame = false;  // placed before the window manager told the frame's size
    QString m_lastPositionText;
};
