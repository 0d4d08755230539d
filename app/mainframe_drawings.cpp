// The window's commands for drawing on the chart: the Draw menu with its Drawings submenu, the
// toolbar's drawing buttons, and Undo and Redo in the Edit menu. What they do is wired by the
// application (drawing_commands.cpp).

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "app/mainframe.h"
#include "res/command_ids.h"

namespace {

constexpr int kKinds[] = {ID_DRAW_TREND, ID_DRAW_HORIZONTAL, ID_DRAW_VERTICAL, ID_DRAW_FIBONACCI,
                          ID_DRAW_TEXT};

}  // namespace

void CMainFrame::CreateDrawingActions() {
    for (const int id : kKinds) {
        CreateAction(id);
    }
    for (const int id : {ID_DRAW_PROPERTIES, ID_DRAW_LOCK, ID_DRAW_DELETE, ID_DRAW_DELETE_ALL,
                         ID_EDIT_UNDO, ID_EDIT_REDO}) {
        CreateAction(id);
    }
    Action(ID_DRAW_LOCK)->setCheckable(true);
    // Delete goes to the chart's drawing only while the chart has the keyboard: the symbol list's
    // filter and other fields keep their own Delete.
    Action(ID_DRAW_DELETE)->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Action(ID_EDIT_UNDO)->setEnabled(false);
    Action(ID_EDIT_REDO)->setEnabled(false);
}

void CMainFrame::AddDrawingMenu(QMenu* editMenu) {
    (void)editMenu;
    QMenu* drawMenu = menuBar()->addMenu(QStringLiteral("&Draw"));
    drawMenu->setObjectName(QStringLiteral("drawMenu"));
    for (const int id : kKinds) {
        drawMenu->addAction(Action(id));
    }
    drawMenu->addSeparator();
    QMenu* drawings = drawMenu->addMenu(QStringLiteral("Dra&wings"));
    drawings->setObjectName(QStringLiteral("drawingsMenu"));
    drawings->addAction(Action(ID_DRAW_PROPERTIES));
    drawings->addAction(Action(ID_DRAW_LOCK));
    drawings->addAction(Action(ID_DRAW_DELETE));
    drawings->addSeparator();
    drawings->addAction(Action(ID_DRAW_DELETE_ALL));
    connect(drawMenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
    connect(drawMenu, &QMenu::aboutToShow, this, &CMainFrame::DrawMenuShowing);
}

void CMainFrame::AddDrawingToolBar(QToolBar* toolBar) {
    toolBar->addSeparator();
    for (const int id : kKinds) {
        toolBar->addAction(Action(id));
    }
}
