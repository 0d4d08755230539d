// Tools > Backtest in the window: the dialog, the security it tests, and its result on the chart.

#include <QFile>

#include "app/graftonapp.h"
#include "app/graftondoc.h"
#include "app/mainframe.h"
#include "chart/bars.h"
#include "chart/chart_backtest.h"
#include "scan/scan_table.h"
#include "view/graftonview.h"

// Opens the backtest dialog. The dialog is made on the first call, kept in m_backtestDialog, and
// shown, raised and focused on every call. It gets a callback that describes the security on show.
// Its three signals lead back to the document and view: a chosen security shows its row, a chosen
// trade shows its row when needed and then the trade's span, and a new chart result goes into the
// bars and every view is redrawn.
void CGraftonApp::OnToolsBacktest() {
    if (m_backtestDialog == nullptr) {
        // The security on show, at the period the chart shows it.
        const auto onShow = [this] {
            const CBars& bars = m_document->Bars();
            BacktestTarget target;
            const char* master = bars.GetMasterPath();
            // With no symbols or no MASTER path, a default target is returned, which tells the
            // dialog that nothing is open.
            if (bars.GetSymbolCount() == 0 || master == nullptr) {
                return target;
            }
            target.masterPath = QFile::decodeName(master);
            target.directory = bars.GetDirectory();
            target.period = m_view->Period();
            // Row, symbol and name are filled in only when a series is loaded; otherwise the
            // target carries only the MASTER path, directory and period.
            if (bars.IsSeriesLoaded()) {
                target.row = bars.GetCurrentIndex();
                target.symbol = bars.GetSymbol(target.row);
                target.name = ScanNameText({target.symbol, bars.GetName(target.row), std::nullopt});
            }
            return target;
        };
        m_backtestDialog = new CBacktestDialog(*m_settings, onShow, *m_watchLists, m_frame.get());
        CBacktestDialog* dialog = m_backtestDialog;
        QObject::connect(dialog, &CBacktestDialog::SecurityChosen, m_frame.get(),
                         [this](int row) { m_document->ShowRow(row); });
        QObject::connect(dialog, &CBacktestDialog::TradeChosen, m_frame.get(),
                         [this](int row, std::int64_t entry, std::int64_t exit) {
                             // The row is shown again only when another row is current or the
                             // current one has no loaded series, so a chart already open is not
                             // reloaded before the span is shown.
                             if (m_document->Bars().GetCurrentIndex() != row ||
                                 !m_document->Bars().IsSeriesLoaded()) {
                                 m_document->ShowRow(row);
                             }
                             m_view->ShowSpan(entry, exit);
                         });
        QObject::connect(dialog, &CBacktestDialog::ChartResultChanged, m_frame.get(),
                         [this](std::shared_ptr<const ChartBacktest> result) {
                             // The shared result is moved into the bars; views draw it only after
                             // the update signal below.
                             m_document->Bars().SetBacktest(std::move(result));
                             emit m_document->AllViewsNeedUpdate();
                         });
    }
    m_backtestDialog->show();
    m_backtestDialog->raise();
    m_backtestDialog->activateWindow();
}
