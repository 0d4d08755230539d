// Tools > Relative Strength in the window: the table of the open directory, its rows charted and
// made a watch list.

#include <QFile>

#include "app/graftonapp.h"
#include "app/graftondoc.h"
#include "app/mainframe.h"
#include "app/scan_watch_list.h"
#include "chart/bars.h"

void CGraftonApp::OnToolsRelativeStrength() {
    if (m_relativeStrength == nullptr) {
        m_relativeStrength = new CRelativeStrengthDialog(
            [this] {
                const char* master = m_document->Bars().GetMasterPath();
                return m_document->Bars().GetSymbolCount() > 0 && master != nullptr
                           ? QFile::decodeName(master)
                           : QString();
            },
            *m_watchLists, m_frame.get());
        QObject::connect(m_relativeStrength, &CRelativeStrengthDialog::SecurityChosen,
                         m_frame.get(), [this](int row) { m_document->ShowRow(row); });
        ConnectMakeWatchList(*m_relativeStrength, *m_watchLists, *m_symbolList);
    }
    m_relativeStrength->show();
    m_relativeStrength->raise();
    m_relativeStrength->activateWindow();
}
