// The chart view's part in drawing: starting a drawing, Esc, and the right-button menu of a
// drawing. The mouse work itself is the DrawingEditor's.

#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>

#include "chart/bars.h"
#include "chart/chart_navigator.h"
#include "chart/chart_scene.h"
#include "paint/chart_painting.h"
#include "view/drawing_host.h"
#include "view/graftonview.h"

// Builds the scene that the mouse code hit-tests against. The picture is laid out on LayoutSize
// (the main window's client area when there is one), and the view's own size is passed alongside
// it. It uses the same false flag as ShownPicture and DragTo, so points map onto what is actually
// on screen.
ChartScene CGraftonView::SceneNow() {
    const QSize layout = LayoutSize();
    return ChartScene(m_navigator.Picture(ChartSize(layout), false), ChartSize(layout),
                      ChartSize(size()));
}

void CGraftonView::StartDrawing(DrawingKind kind) {
    // Without a drawings host or a loaded series nothing happens at all: no message and no cursor
    // change.
    DrawingHost* host = m_drawings.Host();
    if (host == nullptr || !m_bars.IsSeriesLoaded()) {
        return;
    }
    // StartPlacing refuses when the host's drawings cannot be changed; the host supplies the
    // reason shown under the fixed text.
    if (!m_drawings.StartPlacing(kind)) {
        QMessageBox::information(this, QStringLiteral("Grafton"),
                                 QStringLiteral("The drawings of this security cannot be "
                                                "changed.\n%1")
                                     .arg(host->WhyNotEditable()));
        return;
    }
    // The cross cursor marks placing, and focus is taken so that Esc reaches keyPressEvent and can
    // cancel it.
    setCursor(Qt::CrossCursor);
    setFocus();
}

void CGraftonView::keyPressEvent(QKeyEvent* event) {
    // Esc is taken only while the editor is busy; any other key, or Esc otherwise, goes to
    // QWidget's handling.
    if (event->key() == Qt::Key_Escape && m_drawings.Busy()) {
        m_drawings.Cancel();
        unsetCursor();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CGraftonView::AddDrawingItems(QMenu& menu, int drawing) {
    DrawingHost* host = m_drawings.Host();
    // An index outside the host's set, such as -1 for no drawing under the mouse, adds no items
    // and returns false.
    if (host == nullptr || drawing < 0 || drawing >= host->Set().Count()) {
        return false;
    }
    // The drawing is selected before the menu opens, so the one the menu acts on is the one
    // highlighted.
    host->Select(drawing);
    const Drawing& shown = host->Set().At(drawing);
    // Only Lock and Delete follow CanEdit; Properties stays enabled whether or not the drawings
    // can be changed.
    const bool editable = host->CanEdit();
    QAction* properties = menu.addAction(QStringLiteral("Drawing &Properties..."));
    QAction* lockAction = menu.addAction(QStringLiteral("&Lock Drawing"));
    lockAction->setCheckable(true);
    lockAction->setChecked(shown.locked);
    lockAction->setEnabled(editable);
    QAction* deleteAction = menu.addAction(QStringLiteral("&Delete Drawing"));
    deleteAction->setEnabled(editable);
    // The lambdas hold the host pointer and the index and run later, when the set may have shrunk,
    // hence the bounds checks in Lock and Delete.
    connect(properties, &QAction::triggered, this,
            [host, drawing] { host->OpenProperties(drawing); });
    connect(lockAction, &QAction::triggered, this, [host, drawing](bool locked) {
        if (drawing >= host->Set().Count()) {
            return;
        }
        // The change is made on a copy of the set, which is handed whole to Change with the
        // drawing kept selected and a label naming the action.
        DrawingSet set = host->Set();
        Drawing changed = set.At(drawing);
        changed.locked = locked;
        set.Replace(drawing, changed);
        host->Change(set, drawing,
                     locked ? QStringLiteral("Lock Drawing") : QStringLiteral("Unlock Drawing"));
    });
    connect(deleteAction, &QAction::triggered, this, [host, drawing] {
        if (drawing >= host->Set().Count()) {
            return;
        }
        DrawingSet set = host->Set();
        set.Remove(drawing);
        // The selection passed is -1 because the deleted drawing no longer exists.
        host->Change(set, -1, QStringLiteral("Delete Drawing"));
    });
    return true;
}
