#pragma once

// The whole program on five securities with the symbol list, for the suites of the symbol list
// and its watch lists in the window.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/graftondoc.h"
#include "app/symbol_list_dock.h"
#include "chart/bars.h"
#include "dialogs/sshowdlg.h"
#include "res/command_ids.h"
#include "tests/support/app_start.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The symbols of the rows shown, top to bottom.
inline std::vector<std::string> Shown(const SymbolListProxy& proxy, const SymbolListModel& model) {
    std::vector<std::string> symbols;
    for (int row = 0; row < proxy.rowCount(); ++row) {
        symbols.push_back(model.Symbol(proxy.SourceRow(row)));
    }
    return symbols;
}

// The whole program on five securities, the symbol list shown.
class SymbolListWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        QuoteDirectoryWriter writer;
        for (const char* symbol : {"AAA", "BBB", "CCC", "DDD", "EEE"}) {
            writer.AddSecurity(SimpleSecurity(symbol, std::string("NAME ") + symbol, 30));
        }
        writer.Write(m_quotes.path());
    }
    void TearDown() override {
        CSlideShowWnd::s_beep = [] { QApplication::beep(); };
    }
    void Start() {
        m_app = StartApp(m_config.path(), &m_notifier, Q(m_quotes.File("MASTER")));
        ASSERT_NE(m_app, nullptr);
    }
    void ShowList() {
        SymbolListDock& dock = Dock();
        if (dock.isHidden()) {
            m_app->Frame().Action(ID_VIEW_SYMBOL_LIST)->trigger();
        }
        ASSERT_FALSE(dock.isHidden());
        if (dock.Model().Reading()) {
            QSignalSpy read(&dock.Model(), &SymbolListModel::LastValuesRead);
            ASSERT_TRUE(read.wait(5000));
        }
    }
    SymbolListDock& Dock() { return m_app->SymbolList(); }
    CBars& Bars() { return m_app->Document().Bars(); }
    // The symbol of the row selected in the list; empty when none is.
    std::string Selected() {
        const QModelIndex current = Dock().Table()->currentIndex();
        if (!current.isValid() || !Dock().Table()->selectionModel()->isRowSelected(current.row())) {
            return {};
        }
        return Dock().Model().Symbol(Dock().Proxy().SourceRow(current.row()));
    }
    std::string OnShow() { return Bars().GetSymbol(Bars().GetCurrentIndex()); }
    void Key(QWidget* widget, Qt::Key key) { QTest::keyClick(widget, key); }

    TempDir m_config;
    TempDir m_quotes;
    RecordingNotifier m_notifier;
    std::unique_ptr<CGraftonApp> m_app;
};
