// The symbol list's watch lists in the window: Next and Previous through the rows as shown, a new
// list never hidden by a filter, the Lists menu's keys and dialogs, and files of the lists' folder
// that are no lists.

#include <QComboBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <filesystem>
#include <set>

#include "lists/watch_lists.h"
#include "tests/app/symbol_list_window.h"
#include "tests/support/modal.h"
#include "view/graftonview.h"

namespace {

// Adds two helpers on top of the symbol list fixture: charting a security by symbol and running a
// command as the window offers it.
class WatchListWindowTest : public SymbolListWindowTest {
protected:
    // Charts `symbol` as a click in Go To would.
    void Chart(const std::string& symbol) {
        for (int row = 0; row < Bars().GetSymbolCount(); ++row) {
            if (Bars().GetSymbol(row) == symbol) {
                // MoveBy takes a step relative to the security on show, so the row's offset from
                // the current index is used. A symbol that no row holds leaves the chart where it
                // was, and the assertion fails.
                m_app->View().MoveBy(row - Bars().GetCurrentIndex());
            }
        }
        ASSERT_EQ(OnShow(), symbol);
    }
    // Runs command `id` if the window offers it now; the security on show afterwards, or
    // "disabled".
    std::string Command(int id) {
        // Enabled states are refreshed first. Otherwise a state left from the previous case could
        // let a disabled command run, or block an enabled one.
        m_app->Frame().UpdateCommandUI();
        QAction* action = m_app->Frame().Action(id);
        if (!action->isEnabled()) {
            return "disabled";
        }
        action->trigger();
        return OnShow();
    }
};

TEST_F(WatchListWindowTest, NextAndPreviousWalkTheRowsAsShown) {
    Start();
    // The Picks list holds ZZZ, which no security in the directory has, between DDD and BBB.
    ASSERT_TRUE(m_app->Lists().Create(QStringLiteral("Picks"), {"DDD", "ZZZ", "BBB"}));
    const struct {
        const char* what;
        bool shown;
        // -1 restores the table's own order. An empty list name selects entry 0 of the list
        // choice.
        int sortColumn;  // -1: table order
        const char* filter;
        const char* list;
        const char* from;
        int command;
        const char* to;
    } cases[] = {
        {"hidden: the table", false, SymbolListModel::kSymbolColumn, "", "", "CCC", ID_SELECT_NEXT,
         "DDD"},
        {"all in table order", true, -1, "", "", "CCC", ID_SELECT_NEXT, "DDD"},
        {"all in table order, back", true, -1, "", "", "CCC", ID_SELECT_PREVIOUS, "BBB"},
        {"sorted falling", true, SymbolListModel::kSymbolColumn, "", "", "CCC", ID_SELECT_NEXT,
         "BBB"},
        {"sorted falling, back", true, SymbolListModel::kSymbolColumn, "", "", "CCC",
         ID_SELECT_PREVIOUS, "DDD"},
        {"sorted falling, first", true, SymbolListModel::kSymbolColumn, "", "", "CCC",
         ID_SELECT_FIRST, "EEE"},
        {"sorted falling, ten on stops at the end", true, SymbolListModel::kSymbolColumn, "", "",
         "CCC", ID_SELECT_FORWARD_TEN, "AAA"},
        {"sorted falling, at the end", true, SymbolListModel::kSymbolColumn, "", "", "AAA",
         ID_SELECT_NEXT, "disabled"},
        {"a filter that keeps nothing", true, -1, "zz", "", "AAA", ID_SELECT_NEXT, "disabled"},
        {"filtered to one, from outside", true, -1, "b*b", "", "EEE", ID_SELECT_PREVIOUS, "BBB"},
        {"filtered to one, on it", true, -1, "b*b", "", "BBB", ID_SELECT_NEXT, "disabled"},
        {"a watch list, past a symbol not in the directory", true, -1, "", "Picks", "DDD",
         ID_SELECT_NEXT, "BBB"},
        {"a watch list, at its end", true, -1, "", "Picks", "BBB", ID_SELECT_NEXT, "disabled"},
        {"a watch list, back", true, -1, "", "Picks", "BBB", ID_SELECT_PREVIOUS, "DDD"},
        {"a watch list, from a security it does not hold", true, -1, "", "Picks", "AAA",
         ID_SELECT_NEXT, "DDD"},
        {"a watch list, last", true, -1, "", "Picks", "AAA", ID_SELECT_LAST, "BBB"},
    };
    // Every case sets visibility, list, sort and filter anew, so no case depends on the one before
    // it. With the dock hidden, the commands walk the table order whatever the sort.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.shown) {
            ShowList();
        } else if (!Dock().isHidden()) {
            m_app->Frame().Action(ID_VIEW_SYMBOL_LIST)->trigger();
        }
        Dock().ListChoice()->setCurrentIndex(
            *c.list != '\0' ? Dock().ListChoice()->findText(QString::fromLatin1(c.list)) : 0);
        Dock().Table()->sortByColumn(c.sortColumn, Qt::DescendingOrder);
        Dock().Filter()->setText(QString::fromLatin1(c.filter));
        Chart(c.from);
        EXPECT_EQ(Command(c.command), c.to);
    }
}

TEST_F(WatchListWindowTest, ANewListClearsTheFilterAndIsOnShowAfterARestart) {
    Start();
    ShowList();
    // The filter "zz" hides every row, so a new list's rows would not be seen unless the filter is
    // cleared.
    Dock().Filter()->setText(QStringLiteral("zz"));
    WhenModalAppears<QInputDialog>([](QInputDialog* dialog) {
        dialog->setTextValue(QStringLiteral("Fresh"));
        dialog->accept();
    });
    m_app->Frame().Action(ID_WATCH_LIST_NEW)->trigger();
    EXPECT_EQ(Dock().CurrentList(), "Fresh");
    EXPECT_EQ(Dock().Filter()->text(), "");
    // Adding puts the security on show, AAA, into the new list.
    m_app->Frame().Action(ID_WATCH_LIST_ADD)->trigger();
    EXPECT_EQ(Shown(Dock().Proxy(), Dock().Model()), std::vector<std::string>{"AAA"});
    // Resetting the application ends it. The second Start reads the saved state back: the dock
    // shown, Fresh chosen, and AAA in it.
    m_app.reset();

    Start();
    EXPECT_FALSE(Dock().isHidden());
    EXPECT_EQ(Dock().CurrentList(), "Fresh");
    EXPECT_EQ(Shown(Dock().Proxy(), Dock().Model()), std::vector<std::string>{"AAA"});
}

TEST_F(WatchListWindowTest, TheListsMenuHasAnAccessKeyEachAndItsDialogsShowTheirTitles) {
    Start();
    ShowList();
    const QMenu* menu = Dock().findChild<QToolButton*>(QStringLiteral("watchListButton"))->menu();
    ASSERT_NE(menu, nullptr);
    std::set<QChar> keys;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        const QString text = action->text();
        const qsizetype marker = text.indexOf(QLatin1Char('&'));
        ASSERT_GE(marker, 0) << text.toStdString();
        // The character after the first '&', lowered, must be new to the set. insert reports false
        // on a repeat, which flags two items sharing a key.
        EXPECT_TRUE(keys.insert(text.at(marker + 1).toLower()).second)
            << text.toStdString() << " shares its access key";
    }

    // A title bar holds the title, in a bold font often a quarter larger than the dialog's, an icon
    // and three buttons, each about 32 pixels wide.
    int width = 0;
    int needed = 0;
    WhenModalAppears<QInputDialog>([&](QInputDialog* dialog) {
        QFont bold = dialog->font();
        bold.setBold(true);
        // The needed width is the bold title's advance widened by a quarter, plus four times 32
        // pixels for the icon and three buttons. For a title 100 pixels wide, that is 125 + 128 =
        // 253.
        needed = QFontMetrics(bold).horizontalAdvance(dialog->windowTitle()) * 5 / 4 + 4 * 32;
        width = dialog->width();
        dialog->reject();
    });
    m_app->Frame().Action(ID_WATCH_LIST_NEW)->trigger();
    EXPECT_GE(width, needed);
}

TEST_F(WatchListWindowTest, FilesThatAreNoListsAreToldOnceAndKept) {
    // The lists object is built on the same folder the application will use, so that the files can
    // be placed before Start.
    WatchLists lists(Q(m_config.path() + "/data"));
    lists.SetDirectory(Q(m_quotes.path()));
    std::filesystem::create_directories(lists.Folder().toStdString());
    const std::string zero = lists.Folder().toStdString() + "/Zero.txt";
    // Zero.txt is a symbolic link to a device that is not a regular file, and Good.txt holds one
    // symbol.
    std::filesystem::create_symlink("/dev/zero", zero);
    WriteFileBytes(lists.Folder().toStdString() + "/Good.txt", "BBB\n");

    Start();
    // The start reports the bad file once, in a single message naming it in its detail, and only
    // Good is taken as a list.
    ASSERT_EQ(m_notifier.messages.size(), 1u);
    EXPECT_NE(m_notifier.messages[0].text.find("not read as watch lists"), std::string::npos);
    EXPECT_EQ(m_notifier.messages[0].detail, "Zero.txt: it is not a regular file");
    EXPECT_EQ(m_app->Lists().Names(), QStringList{"Good"});
    m_app->Frame().Action(ID_SELECT_NEXT)->trigger();
    // A later command and a fresh reread add no second message. The link is left in place.
    m_app->Lists().Reread();
    EXPECT_EQ(m_notifier.messages.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_symlink(zero));
}

}  // namespace
