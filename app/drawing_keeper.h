#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <memory>
#include <set>
#include <string>

#include "chart/bars.h"
#include "drawings/drawing_file.h"
#include "view/drawing_host.h"

class Notifier;
class QWidget;

// The drawings of the security on show in the window: read from its file in the user's data folder
// for the quote directory (DrawingsFolder) whenever another security comes on show or the
// directory watcher reads it again, handed to the engine to draw, and saved on every change. Every
// change goes through the undo stack. A file that cannot be read is told once and left alone: the
// security's drawings cannot be changed until it can be read.
class DrawingKeeper : public QObject, public DrawingHost {
    Q_OBJECT

public:
    // Listens to `bars`, which must outlive the keeper.
    DrawingKeeper(CBars& bars, Notifier& notifier, QString dataFolder, QObject* parent = nullptr);
    ~DrawingKeeper() override;

    // The folder of the drawings files of the open quote directory; empty without one.
    QString Folder() const;
    // Whether the drawings of the security on show can be changed: one is on show and its file
    // was read (or does not exist yet).
    bool CanEdit() const override;
    // Why they cannot, for the user.
    QString WhyNotEditable() const override;
    const DrawingSet& Set() const override { return m_file.set; }
    int Selected() const override { return m_selected; }
    QUndoStack& UndoStack() { return m_undo; }

    // A change, undoable: the drawings become `after` (`what` names it in the Edit menu: "Add
    // Trend Line") and `selected` the selection.
    void Change(const DrawingSet& after, int selected, const QString& what) override;
    // Selects drawing `index` (-1: none); not a change of the drawings.
    void Select(int index) override;
    // Shows `set` over the chart without saving it (a drawing being placed or dragged); Restore
    // shows the kept drawings again.
    void Preview(const DrawingSet& set, int selected) override;
    void Restore() override;
    // The properties dialog of drawing `index`, over `m_dialogParent`; OK changes it.
    void OpenProperties(int index) override;
    void SetDialogParent(QWidget* parent) { m_dialogParent = parent; }
    // Removes every drawing of the security on show, after asking.
    void DeleteAll();

    // For the undo commands: makes `set` the drawings and saves them.
    void Apply(const DrawingSet& set, int selected);

signals:
    // The drawings, or the selection, changed: the chart is drawn again.
    void Changed();

private:
    void Follow(SecurityChange change);
    void Show(const DrawingSet& set, int selected);

    CBars& m_bars;
    Notifier& m_notifier;
    QString m_dataFolder;
    int m_listener = 0;
    DrawingFile m_file;
    std::string m_directory, m_symbol;  // of the security whose file m_file is
    int m_row = -1;
    int m_selected = -1;
    std::set<std::string> m_told;  // files whose problem the user has heard of
    QUndoStack m_undo;
    QWidget* m_dialogParent = nullptr;
};
