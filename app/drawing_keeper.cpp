/*
 * Keeps the drawings of the security on show in step with its drawings file. The constructor
 * subscribes Follow to the bars' security changes; Follow reads the file and decides whether the
 * selection and undo history survive, and Show hands a fresh SecurityDrawings snapshot to the bars
 * and emits Changed. An edit goes from Change to an undo stack push, which runs
 * DrawingChange::redo and so Apply; Apply saves the file and shows the result, and undo takes the
 * same Apply path with the earlier set. Preview shows an unsaved set and Restore shows the kept
 * one again; neither touches m_file or the undo stack.
 */
#include "app/drawing_keeper.h"

#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <utility>

#include "chart/security_drawings.h"
#include "dialogs/drawing_dialog.h"
#include "lists/quote_directory_folder.h"
#include "platform/notifier.h"
#include "quotes/text_encoding.h"

namespace {

// One change of a security's drawings: the set before and after it, whole (a security holds a
// few dozen drawings at most, so a copy is cheaper than working out the difference).
class DrawingChange : public QUndoCommand {
public:
    // Both sets arrive by value and are moved in, so each command owns its own copies, unaffected
    // by later edits to the keeper's set.
    DrawingChange(DrawingKeeper& keeper, DrawingSet before, int selectedBefore, DrawingSet after,
                  int selectedAfter, const QString& what)
        : QUndoCommand(what),
          m_keeper(keeper),
          m_before(std::move(before)),
          m_after(std::move(after)),
          m_selectedBefore(selectedBefore),
          m_selectedAfter(selectedAfter) {}

    // Undo and redo both go through Apply, so each one rewrites the file, and each does nothing
    // while CanEdit is false.
    void undo() override { m_keeper.Apply(m_before, m_selectedBefore); }
    void redo() override { m_keeper.Apply(m_after, m_selectedAfter); }

private:
    // A plain reference: the commands live in the keeper's own m_undo, which is cleared or
    // destroyed with the keeper.
    DrawingKeeper& m_keeper;
    DrawingSet m_before, m_after;
    int m_selectedBefore, m_selectedAfter;
};

}  // namespace

DrawingKeeper::DrawingKeeper(CBars& bars, Notifier& notifier, QString dataFolder, QObject* parent)
    : QObject(parent), m_bars(bars), m_notifier(notifier), m_dataFolder(std::move(dataFolder)) {
    // The returned id is what the destructor hands back to RemoveSecurityListener.
    m_listener = m_bars.AddSecurityListener([this](SecurityChange change) { Follow(change); });
    // Reads the drawings of whatever is on show at construction; kAnother means Follow never
    // compares against the empty starting m_file.
    Follow(SecurityChange::kAnother);
}

DrawingKeeper::~DrawingKeeper() {
    // The listener goes first so the lambda holding `this` cannot run while the keeper is being
    // destroyed; then the bars drop the snapshot.
    m_bars.RemoveSecurityListener(m_listener);
    m_bars.SetDrawings(nullptr);
}

QString DrawingKeeper::Folder() const {
    // A null directory means no quote directory is open; the empty result is what Follow treats as
    // nothing to show.
    const char* directory = m_bars.GetDirectory();
    return directory == nullptr ? QString()
                                : DrawingsFolder(m_dataFolder, QFile::decodeName(directory));
}

bool DrawingKeeper::CanEdit() const {
    // A file that does not exist yet still allows editing; only kUnreadable blocks it.
    return !m_file.path.empty() && m_file.state != DrawingFileState::kUnreadable &&
           m_bars.IsSeriesLoaded();
}

QString DrawingKeeper::WhyNotEditable() const {
    if (m_file.path.empty() || !m_bars.IsSeriesLoaded()) {
        return QStringLiteral("No security is on show.");
    }
    // Otherwise the reason is the message left by reading the file, which is empty for a file that
    // read without trouble.
    return QString::fromStdString(m_file.message);
}

void DrawingKeeper::Follow(SecurityChange change) {
    const int row = m_bars.GetCurrentIndex();
    const char* directory = m_bars.GetDirectory();
    const char* symbol = m_bars.GetSymbol(row);
    const QString folder = Folder();
    // Any missing piece resets everything: no file, no selection, no history, and nothing handed
    // to the bars.
    if (!m_bars.IsSeriesLoaded() || folder.isEmpty() || symbol == nullptr || directory == nullptr) {
        m_file = DrawingFile();
        m_selected = -1;
        m_undo.clear();
        m_bars.SetDrawings(nullptr);
        emit Changed();
        return;
    }
    // Only a kReloaded change can count as the same security; directory and symbol are compared by
    // content, since the kept copies are std::string.
    const bool same = change == SecurityChange::kReloaded && m_directory == directory &&
                      m_symbol == symbol && m_row == row;
    // The same security read again keeps its selection and its undo history, unless someone
    // changed its file meanwhile.
    DrawingFile read =
        ReadDrawingFile(QFile::encodeName(folder).toStdString() + "/" + DrawingFileName(symbol));
    // History survives only when the fresh read has the same state and onDisk value as the kept
    // file; the freshly read set is then dropped and the kept set is shown again.
    if (same && read.state == m_file.state && read.onDisk == m_file.onDisk) {
        Show(m_file.set, m_selected);
        return;
    }
    // Another security, or a file someone else changed: the undo history no longer applies.
    m_undo.clear();
    m_file = std::move(read);
    m_directory = directory;
    m_symbol = symbol;
    m_row = row;
    m_selected = -1;
    // A file's problem is told only the first time its path enters m_told; nothing here removes
    // paths from it, so later failures of the same file stay silent.
    if (!m_file.message.empty() && m_told.insert(m_file.path).second) {
        m_notifier.ShowMessage(m_file.message, MessageIcon::kError);
    }
    Show(m_file.set, m_selected);
}

void DrawingKeeper::Show(const DrawingSet& set, int selected) {
    // With nothing to draw and nothing drawn, no snapshot is built, but Changed still goes out so
    // the selection shown is refreshed.
    if (set.Count() == 0 && m_bars.DrawingsOnShow() == nullptr) {
        emit Changed();
        return;
    }
    // A new snapshot every time: whoever holds the previous shared_ptr keeps seeing its own
    // unchanged copy.
    auto drawings = std::make_shared<SecurityDrawings>();
    drawings->directory = m_directory;
    drawings->row = m_row;
    drawings->symbol = m_symbol;
    drawings->set = set;
    drawings->selected = selected;
    m_bars.SetDrawings(std::move(drawings));
    emit Changed();
}

void DrawingKeeper::Change(const DrawingSet& after, int selected, const QString& what) {
    if (!CanEdit()) {
        return;
    }
    // The current set and selection become the before state; push runs redo at once, which reaches
    // Apply with `after`.
    m_undo.push(new DrawingChange(*this, m_file.set, m_selected, after, selected, what));
}

void DrawingKeeper::Select(int index) {
    // Selecting the drawing already selected repaints nothing and emits no Changed.
    if (index == m_selected) {
        return;
    }
    // The index is stored as given; only Apply checks a selection against the set's count.
    m_selected = index;
    Show(m_file.set, m_selected);
}

void DrawingKeeper::Preview(const DrawingSet& set, int selected) {
    Show(set, selected);
}

void DrawingKeeper::Restore() {
    Show(m_file.set, m_selected);
}

void DrawingKeeper::Apply(const DrawingSet& set, int selected) {
    if (!CanEdit()) {
        return;
    }
    m_file.set = set;
    // A selection at or past the count becomes -1: selected 3 in a set of 3 drawings leaves none
    // selected. Negative values pass through unchanged.
    m_selected = selected < set.Count() ? selected : -1;
    std::string error;
    // A failed save is reported, yet the set stays in memory and is shown, so chart and file
    // differ until a later save succeeds.
    if (!SaveDrawingFile(m_file, error)) {
        m_notifier.ShowMessage(error, MessageIcon::kError);
    }
    Show(m_file.set, m_selected);
}

void DrawingKeeper::OpenProperties(int index) {
    if (index < 0 || index >= m_file.set.Count()) {
        return;
    }
    // Selecting first makes the chart highlight the drawing while its dialog is open.
    Select(index);
    // This copy is the yardstick: the edit is applied only if the drawing at `index` is still this
    // one when the dialog closes.
    const Drawing before = m_file.set.At(index);
    QPointer<DrawingDialog> dialog = new DrawingDialog(before, m_dialogParent);
    // Closing must not delete the dialog, so Result can still be read afterwards; the QPointer
    // turns null if the dialog is destroyed elsewhere during exec.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    const bool ok = dialog->exec() == QDialog::Accepted;
    // The security may have changed while the dialog was open (the slide show, the watcher).
    if (ok && dialog != nullptr && CanEdit() && index < m_file.set.Count() &&
        m_file.set.At(index) == before && dialog->Result() != before) {
        // The whole set is copied with one drawing replaced, and the selection stays on it.
        DrawingSet after = m_file.set;
        after.Replace(index, dialog->Result());
        Change(after, index, QStringLiteral("Change Drawing"));
    }
    // Deleting through a QPointer that has turned null does nothing.
    delete dialog;
}

void DrawingKeeper::DeleteAll() {
    if (!CanEdit() || m_file.set.Count() == 0) {
        return;
    }
    // The count picks the plural: 1 gives "drawing", 2 gives "drawings"; trimmed removes padding
    // around the symbol.
    const int count = m_file.set.Count();
    const auto answer = QMessageBox::question(
        m_dialogParent, QStringLiteral("Delete All Drawings"),
        QStringLiteral("Delete the %1 drawing%2 of %3? Undo (Ctrl+Z) brings them back.")
            .arg(count)
            .arg(count == 1 ? QString() : QStringLiteral("s"))
            .arg(QString::fromStdString(Windows1252ToUtf8(m_symbol)).trimmed()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // No is the default button, so pressing Enter cancels.
    if (answer != QMessageBox::Yes) {
        return;
    }
    DrawingSet after = m_file.set;
    after.RemoveAll();
    // Nothing stays selected once all are gone; undo brings back the set with its earlier
    // selection.
    Change(after, -1, QStringLiteral("Delete All Drawings"));
}
