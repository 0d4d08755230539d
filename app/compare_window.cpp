// View > Compare in the window: the commands, the dialog that asks for a security, and the
// comparison following the directory open.

#include <QInputDialog>
#include <QMessageBox>

#include "app/compare_commands.h"
#include "app/graftonapp.h"
#include "app/graftondoc.h"
#include "app/mainframe.h"
#include "app/symbol_list_dock.h"
#include "chart/bars.h"
#include "quotes/security_table.h"
#include "quotes/text_encoding.h"
#include "res/command_ids.h"
#include "view/graftonview.h"

// Creates the CompareCommands over the document's bars and connects the View > Compare actions,
// the frame's remove signal, the symbol list's compare request and the document's security change
// to it. Each handler is followed by a view redraw and an idle update request.
void CGraftonApp::ConnectCompareCommands() {
    m_compare = std::make_unique<CompareCommands>(m_document->Bars(), *m_settings);
    CMainFrame& frame = *m_frame;
    const auto changed = [this] {
        m_view->update();
        m_frame->RequestIdleUpdate();
    };
    // Each action runs its handler and then `changed`; the frame is the connection's context, so
    // the captured frame reference lives as long as the connection does.
    const auto on = [&frame, changed](int id, auto handler) {
        QObject::connect(frame.Action(id), &QAction::triggered, &frame, [handler, changed] {
            handler();
            changed();
        });
    };
    on(ID_VIEW_COMPARE_WITH, [this] {
        OnCompareWith();
        m_frame->ShowPrompt(QString());
    });
    on(ID_VIEW_COMPARE_CLEAR, [this] { m_compare->Clear(); });
    on(ID_VIEW_COMPARE_PIN, [this] {
        // Nothing is pinned when there is no date under the mouse, since a date of 0 would unpin.
        if (const DayNumber date = m_view->DateUnderMouse(); date != 0) {
            m_compare->Pin(date);
        }
    });
    on(ID_VIEW_COMPARE_UNPIN, [this] { m_compare->Pin(0); });
    QObject::connect(&frame, &CMainFrame::CompareRemoveChosen, &frame, [this, changed](int index) {
        m_compare->Remove(index);
        changed();
    });
    QObject::connect(m_symbolList, &SymbolListDock::CompareRowAsked, &frame, [this](int row) {
        std::string why;
        // A refusal shows its reason in a message box; the view is refreshed either way.
        if (!m_compare->AddRow(row, why)) {
            QMessageBox::information(m_frame.get(), QStringLiteral("Compare With"),
                                     QString::fromStdString(why));
        }
        m_view->update();
        m_frame->RequestIdleUpdate();
    });
    // Another directory brings its own comparison.
    QObject::connect(m_document.get(), &CGraftonDoc::CurrentSecurityChanged, &frame,
                     [this, changed] {
                         // FollowDirectory returns at once when the directory is unchanged, so
                         // most security switches cost only the redraw.
                         m_compare->FollowDirectory();
                         changed();
                     });
}

void CGraftonApp::OnCompareWith() {
    const CBars& bars = m_document->Bars();
    QStringList symbols;
    const std::span<const SecurityRow> rows = bars.Rows();
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        // The security on show is left out of the choices, matching the refusal in AddRow.
        if (row != bars.GetCurrentIndex()) {
            symbols.append(QString::fromStdString(RowName(rows, row)));
        }
    }
    bool ok = false;
    // The editable combo (true) lets a user type a name that is not listed, such as SYMBOL#N or a
    // data file; Add resolves it.
    const QString chosen = QInputDialog::getItem(
        m_frame.get(), QStringLiteral("Compare With"),
        QStringLiteral("Security to compare with the one on show:"), symbols, 0, true, &ok);
    // A cancelled dialog or a blank entry changes nothing.
    if (!ok || chosen.trimmed().isEmpty()) {
        return;
    }
    CompareWith(chosen.trimmed());
}

bool CGraftonApp::CompareWith(const QString& symbol) {
    std::string why;
    // toStdString gives UTF-8, which Add converts to Windows-1252 before matching rows.
    if (!m_compare->Add(symbol.toStdString(), why)) {
        QMessageBox::information(m_frame.get(), QStringLiteral("Compare With"),
                                 QString::fromStdString(why));
        return false;
    }
    m_view->update();
    m_frame->RequestIdleUpdate();
    return true;
}
