// The Draw menu, the Drawings submenu and Undo and Redo, wired to the chart view's drawing editor
// and the keeper of the drawings of the security on show.

#include <QAction>

#include "app/drawing_keeper.h"
#include "app/graftonapp.h"
#include "app/graftondoc.h"
#include "app/mainframe.h"
#include "res/command_ids.h"
#include "view/graftonview.h"

// Connects the Draw menu, the Drawings submenu and Undo and Redo to the view's drawing editor and
// the drawing keeper. The editor is told the keeper is its host, and the keeper gets the frame as
// the parent for its dialogs.
void CGraftonApp::ConnectDrawingCommands() {
    CMainFrame& frame = *m_frame;
    DrawingKeeper& keeper = *m_drawings;
    CGraftonView& view = *m_view;
    view.Drawings().SetHost(&keeper);
    keeper.SetDialogParent(&frame);
    // Delete reaches the drawing selected while the chart has the keyboard.
    view.addAction(frame.Action(ID_DRAW_DELETE));
    auto on = [&frame](int id, auto handler) {
        QObject::connect(frame.Action(id), &QAction::triggered, &frame, handler);
    };
    const std::pair<int, DrawingKind> kinds[] = {{ID_DRAW_TREND, DrawingKind::kTrend},
                                                 {ID_DRAW_HORIZONTAL, DrawingKind::kHorizontal},
                                                 {ID_DRAW_VERTICAL, DrawingKind::kVertical},
                                                 {ID_DRAW_FIBONACCI, DrawingKind::kFibonacci},
                                                 {ID_DRAW_TEXT, DrawingKind::kText}};
    for (const auto& [id, kind] : kinds) {
        // The kind is copied into each handler; the view is captured by reference.
        on(id, [&view, drawingKind = kind] { view.StartDrawing(drawingKind); });
    }
    on(ID_DRAW_PROPERTIES, [&keeper] { keeper.OpenProperties(keeper.Selected()); });
    on(ID_DRAW_DELETE, [&keeper, &view] {
        const int selected = keeper.Selected();
        // Delete is refused while the editor is busy, when the keeper cannot edit, or when the
        // selection is not a valid index.
        if (view.Drawings().Busy() || !keeper.CanEdit() || selected < 0 ||
            selected >= keeper.Set().Count()) {
            return;
        }
        // Change takes a whole new set, so a copy is edited and handed over with the selection to
        // keep (-1 for none) and the undo text.
        DrawingSet after = keeper.Set();
        after.Remove(selected);
        keeper.Change(after, -1, QStringLiteral("Delete Drawing"));
    });
    // Lock is a checkable action, so triggered passes its new checked state as `locked`.
    on(ID_DRAW_LOCK, [&keeper](bool locked) {
        const int selected = keeper.Selected();
        if (!keeper.CanEdit() || selected < 0 || selected >= keeper.Set().Count()) {
            return;
        }
        DrawingSet after = keeper.Set();
        Drawing drawing = after.At(selected);
        drawing.locked = locked;
        after.Replace(selected, drawing);
        keeper.Change(after, selected,
                      locked ? QStringLiteral("Lock Drawing") : QStringLiteral("Unlock Drawing"));
    });
    on(ID_DRAW_DELETE_ALL, [&keeper, &view] {
        // Any drawing under way in the editor is cancelled before the drawings change; Undo and
        // Redo below do the same.
        view.Drawings().Cancel();
        keeper.DeleteAll();
    });
    QUndoStack& undo = keeper.UndoStack();
    on(ID_EDIT_UNDO, [&undo, &view] {
        view.Drawings().Cancel();
        undo.undo();
    });
    on(ID_EDIT_REDO, [&undo, &view] {
        view.Drawings().Cancel();
        undo.redo();
    });
    QObject::connect(&undo, &QUndoStack::canUndoChanged, frame.Action(ID_EDIT_UNDO),
                     &QAction::setEnabled);
    QObject::connect(&undo, &QUndoStack::canRedoChanged, frame.Action(ID_EDIT_REDO),
                     &QAction::setEnabled);
    QObject::connect(&undo, &QUndoStack::undoTextChanged, frame.Action(ID_EDIT_UNDO),
                     [&frame](const QString& text) {
                         // A command's text is put into the label, as in "&Undo Delete
                         // Drawing\tCtrl+Z"; the tab sets off the shortcut shown in the menu.
                         frame.Action(ID_EDIT_UNDO)
                             ->setText(text.isEmpty()
                                           ? QStringLiteral("&Undo\tCtrl+Z")
                                           : QStringLiteral("&Undo %1\tCtrl+Z").arg(text));
                     });
    QObject::connect(&undo, &QUndoStack::redoTextChanged, frame.Action(ID_EDIT_REDO),
                     [&frame](const QString& text) {
                         frame.Action(ID_EDIT_REDO)
                             ->setText(text.isEmpty()
                                           ? QStringLiteral("&Redo\tCtrl+Shift+Z")
                                           : QStringLiteral("&Redo %1\tCtrl+Shift+Z").arg(text));
                     });
    // The Drawings submenu follows the selection.
    QObject::connect(&frame, &CMainFrame::DrawMenuShowing, &frame, [&frame, &keeper] {
        const int selected = keeper.Selected();
        const bool chosen = selected >= 0 && selected < keeper.Set().Count();
        frame.Action(ID_DRAW_PROPERTIES)->setEnabled(chosen);
        frame.Action(ID_DRAW_LOCK)->setEnabled(chosen && keeper.CanEdit());
        // The short-circuit reads At only for a valid selection.
        frame.Action(ID_DRAW_LOCK)->setChecked(chosen && keeper.Set().At(selected).locked);
        frame.Action(ID_DRAW_DELETE)->setEnabled(chosen && keeper.CanEdit());
        // Delete All needs only an editable, non-empty set, not a selection.
        frame.Action(ID_DRAW_DELETE_ALL)->setEnabled(keeper.CanEdit() && keeper.Set().Count() > 0);
    });
}
