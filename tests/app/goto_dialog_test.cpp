// The Go To Chart dialog and the document's Go To command.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include "tests/support/document_fixture.h"
#include "tests/support/modal.h"
#include "tools/quote_writer.h"

#include "dialogs/goto_lines.h"
#include "dialogs/gotodlg.h"
#include "quotes/ascii_case.h"

namespace {

using DialogTest = DocumentFixture;

// Keeps the text before each line's first tab, the symbol column; a line with no tab is kept
// whole, since find gives npos and substr then takes the rest.
std::vector<std::string> Symbols(const std::vector<std::string>& lines) {
    std::vector<std::string> symbols;
    for (const std::string& line : lines)
        symbols.push_back(line.substr(0, line.find('\t')));
    return symbols;
}

// Orders 0, 1 and 2 list the bars in table order, by symbol and by name; each comparison ignores
// ASCII case, and equal keys keep their table order.
TEST_F(DialogTest, GoToListOrders) {
    Open({{"IBM", "AB"}, {"ibm2", "ABC"}, {"IB", "ab"}, {"IBM", "Zed"}, {"XX", "AB"}});
    const CBars& bars = m_document.Bars();
    // Order 0 is the table order unchanged.
    EXPECT_EQ(Symbols(BuildSymbolLines(bars, 0).lines),
              (std::vector<std::string>{"IBM", "ibm2", "IB", "IBM", "XX"}));
    // By symbol, IB comes before IBM as the shorter prefix, ibm2 after both IBMs whatever its
    // case, and the two IBMs keep their table order (AB, then Zed).
    EXPECT_EQ(Symbols(BuildSymbolLines(bars, 1).lines),
              (std::vector<std::string>{"IB", "IBM", "IBM", "ibm2", "XX"}));
    // Names are compared padded: "AB" and its blanks before "ABC"; AB, ab and AB keep their
    // table order.
    const std::vector<std::string> byName = BuildSymbolLines(bars, 2).lines;
    // Name order is AB (IBM), ab (IB), AB (XX), ABC (ibm2), Zed (IBM): the three equal names keep
    // their table order.
    EXPECT_EQ(Symbols(byName), (std::vector<std::string>{"IBM", "IB", "XX", "ibm2", "IBM"}));
    // Each line is symbol, tab, then the name padded with blanks to 16 characters: "AB" plus 14
    // blanks.
    EXPECT_EQ(byName[0], "IBM\tAB              ");
    // Order 7 is no known order and gives the same lines as name order.
    EXPECT_EQ(Symbols(BuildSymbolLines(bars, 7).lines), Symbols(byName));  // any stray order
    // currentLine is the line of the bars' current row, here row 0, in the same padded form.
    EXPECT_EQ(BuildSymbolLines(bars, 0).currentLine, "IBM\tAB              ");
    EXPECT_LT(CompareIgnoringAsciiCase("IBM", "ibm2"), 0);
    EXPECT_EQ(CompareIgnoringAsciiCase("ibm", "IBM"), 0);
    // Bytes compare as unsigned, so 0xC4 (196) sorts after 'z' (122), not before it as a negative
    // char would.
    EXPECT_GT(CompareIgnoringAsciiCase("\xc4", "z"), 0);  // unsigned bytes
}

// 60 securities with symbols S100 down to S41; moving the index by 4 from row 0 makes S96 current.
TEST_F(DialogTest, GoToOpensOnTheCurrentSecurityScrolledToTheTop) {
    std::vector<std::pair<std::string, std::string>> securities;
    for (int i = 0; i < 60; ++i) {
        securities.push_back({"S" + std::to_string(100 - i), "NAME " + std::to_string(i)});
    }
    Open(securities);
    m_document.Bars().MoveSymbolIndex(4);
    for (int order : {0, 1, 2}) {
        // The stored sorting is read when each new dialog is built, so every pass opens in that
        // order.
        m_store.SetInt(QLatin1String(SettingsKeys::kGoToDialog),
                       QLatin1String(SettingsKeys::kSorting), order);
        CGoToDialog dialog(m_store);
        // The bars are set before show(), and each test does this before the dialog fills its
        // list.
        dialog.m_pBars = &m_document.Bars();
        dialog.resize(400, 200);
        dialog.show();
        QApplication::processEvents();
        QListWidgetItem* selected = dialog.List()->currentItem();
        ASSERT_NE(selected, nullptr);
        EXPECT_TRUE(selected->text().startsWith("S96\t")) << order;
        // Scrolled so the line is the top one, as far as the list can scroll.
        const QScrollBar* scroll = dialog.List()->verticalScrollBar();
        // Scrolling can happen after show returns, so this waits. The line is either the item at
        // the viewport's top-left point or, as in symbol order where S96 is near the end, the list
        // is at its maximum scroll with something to scroll.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return dialog.List()->itemAt(2, 2) == selected ||
                   (scroll->value() == scroll->maximum() && scroll->maximum() > 0);
        })) << "order "
            << order;
        EXPECT_TRUE(dialog.List()->hasFocus());
    }
}

// OpenTwelve's rows are S100 down to S89, named NAME 0 to NAME 11.
TEST_F(DialogTest, GoToResortKeepsTheUsersSelectionAndStoresTheOrderEvenOnCancel) {
    OpenTwelve();
    CGoToDialog dialog(m_store);
    dialog.m_pBars = &m_document.Bars();
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(StoredSorting(), 0);
    // Row 7 is chosen by hand, so the re-sort must keep it rather than jump back to the current
    // security.
    dialog.List()->setCurrentRow(7);
    const QString chosen = dialog.List()->currentItem()->text();
    dialog.findChild<QRadioButton*>("nameRadio")->click();
    EXPECT_EQ(dialog.List()->currentItem()->text(), chosen);
    // Clicking a sort button stores its order at once, without waiting for OK.
    EXPECT_EQ(StoredSorting(), 2);
    dialog.findChild<QRadioButton*>("symbolRadio")->click();
    EXPECT_EQ(dialog.List()->currentItem()->text(), chosen);
    // Symbols compare character by character, so "S100" sorts before "S89" because '1' sorts
    // before '8'.
    EXPECT_EQ(dialog.List()->item(0)->text().left(4), "S100");  // symbol order: S100 before S89
    dialog.reject();
    // Cancel leaves the last stored order (symbol order, 1) as it was.
    EXPECT_EQ(StoredSorting(), 1);
}

TEST_F(DialogTest, TypingInTheGoToListJumpsToTheFirstLineBeginningWithIt) {
    OpenTwelve();
    CGoToDialog dialog(m_store);
    dialog.m_pBars = &m_document.Bars();
    dialog.show();
    QApplication::processEvents();
    // Lower-case "s9" matches, ignoring case; in table order S99 is the first line after S100 that
    // begins with it.
    QTest::keyClicks(dialog.List(), "s9");
    EXPECT_TRUE(dialog.List()->currentItem()->text().startsWith("S99\t"));
}

// In name order, typing finds names; the same letter again steps to the next line with it.
TEST_F(DialogTest, TypingSearchesTheColumnTheListIsSortedBy) {
    // By name the order is ABLE (AXE), ALPHA (ZED), BETA (ABC), ZULU (BOB); by symbol it is ABC,
    // AXE, BOB, ZED.
    Open({{"ZED", "ALPHA"}, {"ABC", "BETA"}, {"AXE", "ABLE"}, {"BOB", "ZULU"}});
    CGoToDialog dialog(m_store);
    dialog.m_pBars = &m_document.Bars();
    dialog.show();
    QApplication::processEvents();
    dialog.findChild<QRadioButton*>("nameRadio")->click();
    auto typed = [&dialog](const char* keys) {
        // A pause longer than the keyboard input interval makes the next keys start a new search
        // instead of extending the last one.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);  // a new search
        QTest::keyClicks(dialog.List(), keys);
        return CGoToDialog::SymbolOfLine(dialog.List()->currentItem()->text());
    };
    EXPECT_EQ(typed("z"), "BOB");
    EXPECT_EQ(typed("be"), "ABC");
    // "a" is searched from the line after BETA, so ZULU is passed and the search wraps round to
    // ABLE at the top.
    EXPECT_EQ(typed("a"), "AXE");  // from BETA on, wrapping round past ZULU to ABLE
    dialog.findChild<QRadioButton*>("symbolRadio")->click();
    EXPECT_EQ(typed("ax"), "AXE");
    EXPECT_EQ(typed("z"), "ZED");

    const std::vector<std::string> lines = {"AAA\tZINC", "BBB\tzebra", "ZZZ\tALPHA"};
    // The arguments are the lines, the typed text, whether to search the name column, and the row
    // to start from. The start row itself is tested first: from 0, ZINC matches at once.
    EXPECT_EQ(FindTypedLine(lines, "z", true, 0), 0);
    EXPECT_EQ(FindTypedLine(lines, "z", true, 1), 1);
    EXPECT_EQ(FindTypedLine(lines, "z", true, 2), 0);  // wraps round
    // With false only the symbol column is searched, so neither ZINC nor zebra matches, and ZZZ at
    // row 2 does.
    EXPECT_EQ(FindTypedLine(lines, "z", false, 0), 2);
    // No match, empty typed text and an empty list all give -1.
    EXPECT_EQ(FindTypedLine(lines, "q", false, 0), -1);
    EXPECT_EQ(FindTypedLine(lines, "", false, 0), -1);
    EXPECT_EQ(FindTypedLine({}, "a", false, 0), -1);
}

TEST_F(DialogTest, GoToWithAStoredOrderOutsideTheButtonsSortsByName) {
    OpenTwelve();
    m_store.SetInt(QLatin1String(SettingsKeys::kGoToDialog), QLatin1String(SettingsKeys::kSorting),
                   5);
    CGoToDialog dialog(m_store);
    dialog.m_pBars = &m_document.Bars();
    dialog.show();
    QApplication::processEvents();
    for (const char* name : {"masterOrderRadio", "symbolRadio", "nameRadio"}) {
        EXPECT_FALSE(dialog.findChild<QRadioButton*>(name)->isChecked()) << name;
    }
    // An order outside the buttons is stored back as -1.
    EXPECT_EQ(StoredSorting(), -1);
    // The list is sorted by name, so NAME 0, padded to 16 characters, is first.
    EXPECT_TRUE(dialog.List()->item(0)->text().endsWith("NAME 0          "));
}

TEST_F(DialogTest, GoToOkAndDoubleClickMakeTheChosenSecurityCurrent) {
    OpenTwelve();
    // The handler is registered before OnGoTo, which then runs the dialog modally and calls it
    // once it is shown.
    WhenModalAppears<CGoToDialog>([](CGoToDialog* dialog) {
        dialog->List()->setCurrentRow(9);
        dialog->findChild<QPushButton*>("okButton")->click();
    });
    // In table order a list row is the same as the table row, so row 9 becomes current index 9.
    m_document.OnGoTo(nullptr);
    EXPECT_EQ(m_document.Bars().GetCurrentIndex(), 9);
    EXPECT_TRUE(m_document.Bars().IsSeriesLoaded());

    WhenModalAppears<CGoToDialog>([](CGoToDialog* dialog) {
        QListWidget* list = dialog->List();
        list->setCurrentRow(2);
        emit list->itemDoubleClicked(list->item(2));
    });
    m_document.OnGoTo(nullptr);
    EXPECT_EQ(m_document.Bars().GetCurrentIndex(), 2);

    WhenModalAppears<CGoToDialog>([](CGoToDialog* dialog) {
        dialog->List()->setCurrentRow(5);
        // Rejecting leaves the current index as the double-click set it (2), and no message is
        // raised.
        dialog->reject();
    });
    m_document.OnGoTo(nullptr);
    EXPECT_EQ(m_document.Bars().GetCurrentIndex(), 2);
    EXPECT_TRUE(m_notifier.messages.empty());
}

// Lines alike (one symbol and name in two files) each go to their own row, and the dialog opens
// on the line of the row on show.
TEST_F(DialogTest, GoToChartsTheRowOfTheLineChosenAmongLinesAlike) {
    // Three identical lines: only their table order tells them apart, and equal keys keep that
    // order in every sort.
    Open({{"IBM", "SAME"}, {"IBM", "SAME"}, {"IBM", "SAME"}});
    for (int order : {0, 1, 2}) {
        m_store.SetInt(QLatin1String(SettingsKeys::kGoToDialog),
                       QLatin1String(SettingsKeys::kSorting), order);
        for (int row : {1, 2, 0}) {
            // Each pass starts where the last one left off, so the dialog must open on the line of
            // that row and not on the first matching text.
            const int onShow = m_document.Bars().GetCurrentIndex();
            WhenModalAppears<CGoToDialog>([onShow, row](CGoToDialog* dialog) {
                EXPECT_EQ(dialog->List()->currentRow(), onShow);
                dialog->List()->setCurrentRow(row);
                dialog->findChild<QPushButton*>("okButton")->click();
            });
            m_document.OnGoTo(nullptr);
            EXPECT_EQ(m_document.Bars().GetCurrentIndex(), row) << order;
        }
    }
    EXPECT_TRUE(m_notifier.messages.empty());
}

// Ctrl+click on the selected line leaves it selected: OK always has a line to go to.
TEST_F(DialogTest, GoToKeepsOneLineSelected) {
    OpenTwelve();
    WhenModalAppears<CGoToDialog>([](CGoToDialog* dialog) {
        QListWidget* list = dialog->List();
        list->setCurrentRow(3);
        const QRect line = list->visualItemRect(list->item(3));
        // A Ctrl+click on the selected line must not clear the selection.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, line.center());
        EXPECT_EQ(list->selectedItems().size(), 1);
        EXPECT_EQ(list->currentRow(), 3);
        dialog->findChild<QPushButton*>("okButton")->click();
    });
    m_document.OnGoTo(nullptr);
    EXPECT_TRUE(m_notifier.messages.empty());
    EXPECT_EQ(m_document.Bars().GetCurrentIndex(), 3);
}

// Names in Windows-1252 read as the characters they are, and a line chosen goes back to its row.
TEST_F(DialogTest, GoToShowsWindows1252NamesAndFindsTheirRows) {
    // The names are given as Windows-1252 bytes; the expected list text is the Unicode characters
    // they stand for.
    Open({{"AAA", "PLAIN"}, {"CAFE", "CAF\xc9 CR\xc8ME \xe0"}, {"ZZZ", "\x80URO"}});
    WhenModalAppears<CGoToDialog>([](CGoToDialog* dialog) {
        EXPECT_EQ(dialog->List()->item(1)->text(),
                  QString::fromUtf8("CAFE\tCAF\u00C9 CR\u00C8ME \u00E0    "));
        EXPECT_EQ(dialog->List()->item(2)->text(),
                  QString::fromUtf8("ZZZ\t\u20ACURO") + QString(12, QLatin1Char(' ')));
        dialog->List()->setCurrentRow(1);
        dialog->findChild<QPushButton*>("okButton")->click();
    });
    m_document.OnGoTo(nullptr);
    // The shown text, once converted, still leads back to table row 1.
    EXPECT_EQ(m_document.Bars().GetCurrentIndex(), 1);
    EXPECT_TRUE(m_notifier.messages.empty());
}

// Alt and a sort button's letter re-sorts the list and leaves the focus in it, so typing goes on
// finding lines.
TEST_F(DialogTest, SortMnemonicsGiveTheFocusBackToTheList) {
    Open({{"ZED", "ALPHA"}, {"ABC", "BETA"}, {"AXE", "ABLE"}, {"BOB", "ZULU"}});
    CGoToDialog dialog(m_store);
    dialog.m_pBars = &m_document.Bars();
    dialog.show();
    dialog.activateWindow();
    // The keys go to the focused widget, so the window must be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const struct {
        char key;
        const char* radio;
        const char* typed;
        const char* found;
    } cases[] = {{'N', "nameRadio", "z", "BOB"},
                 {'S', "symbolRadio", "b", "BOB"},
                 {'M', "masterOrderRadio", "a", "ABC"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio);
        // Alt and the letter is sent to whatever has the focus, which after the first case must be
        // the list.
        QTest::keyClick(dialog.focusWidget(), c.key, Qt::AltModifier);
        // The button's click comes after its animation.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return dialog.findChild<QRadioButton*>(c.radio)->isChecked(); }));
        // After the button is clicked the focus must be back in the list, or the typed keys would
        // go to the button.
        EXPECT_EQ(QApplication::focusWidget(), dialog.List());
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        EXPECT_EQ(CGoToDialog::SymbolOfLine(dialog.List()->currentItem()->text()).toStdString(),
                  c.found);
    }
}

// The highlighted line shows whole glyphs: its underscores show within the line, clear of its
// edge, and nothing of it reaches the line below.
TEST_F(DialogTest, TheHighlightedLineShowsWholeGlyphs) {
    // A symbol and a name full of underscores, with a second line below to catch anything drawn
    // past the first.
    Open({{"GC2___1980F", "GOLD_2_"}, {"NEXT", "NEXT"}});
    CGoToDialog dialog(m_store);
    dialog.m_pBars = &m_document.Bars();
    dialog.show();
    QApplication::processEvents();
    QListWidget* list = dialog.List();
    list->setCurrentRow(0);
    const QRect line = list->visualItemRect(list->item(0));
    const QRect below = list->visualItemRect(list->item(1));
    // The line is at least two pixels taller than the font, which leaves room for glyphs that sit
    // low.
    EXPECT_GE(line.height(), list->fontMetrics().height() + 2);
    auto shown = [list](const QRect& rect) { return list->viewport()->grab(rect).toImage(); };
    const QImage withUnderscores = shown(line), belowWith = shown(below);
    // The same text with blanks for underscores; the pixels that differ are the underscores' ink.
    list->item(0)->setText(QStringLiteral("GC2   1980F\tGOLD 2 "));
    QApplication::processEvents();
    const QImage withBlanks = shown(line);
    int lowestInk = -1;
    // Keeps the lowest row where the two pictures differ.
    for (int y = 0; y < withBlanks.height(); ++y)
        for (int x = 0; x < withBlanks.width(); ++x)
            if (withBlanks.pixel(x, y) != withUnderscores.pixel(x, y))
                lowestInk = y;
    EXPECT_GE(lowestInk, 0);                        // the underscores show
    EXPECT_LT(lowestInk, withBlanks.height() - 1);  // above the highlight's bottom edge
    // Drawing the highlighted line with underscores left the line below unchanged.
    EXPECT_EQ(shown(below), belowWith);
}

// A Go To open while the table is read again (the directory changed) lists the new table and
// keeps the line of the symbol that was selected.
TEST_F(DialogTest, AnOpenGoToFollowsAReReadTable) {
    OpenTwelve();
    QStringList before, after;
    QString selectedAfter;
    WhenModalAppears<CGoToDialog>([&](CGoToDialog* dialog) {
        QListWidget* list = dialog->List();
        for (int row = 0; row < list->count(); ++row)
            before << list->item(row)->text();
        // Row 7 in table order is S93, 100 minus 7.
        list->setCurrentRow(7);  // S93
        QuoteDirectoryWriter writer;
        // NEW is written first, so every old symbol moves down a row and S93 becomes row 8.
        writer.AddSecurity(SimpleSecurity("NEW", "NEW SECURITY", 40));
        for (int i = 0; i < 12; ++i)
            writer.AddSecurity(
                SimpleSecurity("S" + std::to_string(100 - i), "RENAMED " + std::to_string(i), 40));
        // The directory is rewritten while the dialog is modal; the wait below lets the document
        // notice the change and refill the list.
        writer.Write(m_quotes.path());
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->count() != before.size(); }));
        for (int row = 0; row < list->count(); ++row)
            after << list->item(row)->text();
        selectedAfter = list->currentItem() != nullptr ? list->currentItem()->text() : QString();
        dialog->findChild<QPushButton*>("okButton")->click();
    });
    m_document.OnGoTo(nullptr);
    ASSERT_EQ(before.size(), 12);
    ASSERT_EQ(after.size(), 13);
    EXPECT_TRUE(after.front().startsWith(QStringLiteral("NEW\t")));
    EXPECT_TRUE(selectedAfter.startsWith(QStringLiteral("S93\tRENAMED 7")))
        << selectedAfter.toStdString();
    // OK goes to the row in the re-read table, so the current index is 8, not the 7 chosen before
    // the change.
    EXPECT_EQ(m_document.Bars().GetCurrentIndex(), 8);
    EXPECT_STREQ(m_document.Bars().GetSymbol(8), "S93");
}

}  // namespace

namespace {

// 255 securities in MASTER and 2745 in XMASTER, with repeated and case-varied keys.
class ManyRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteManySecurities(m_quotes.path(), 255, 2745, 3);
        // The settings key is opened before the document, as the fixture needs it in place when
        // opening.
        m_store.OpenKey(QLatin1String(SettingsKeys::kProductKeyPath));
        ASSERT_TRUE(m_document.OnOpenDocument(QString::fromStdString(m_quotes.File("MASTER"))));
        ASSERT_EQ(m_document.Bars().GetSymbolCount(), 3000);
    }
    TempDir m_config;
    TempDir m_quotes;
    // Members are built in declaration order, so m_config exists before m_store uses its path, and
    // m_store and m_notifier exist before m_document.
    SettingsStore m_store{QString::fromStdString(m_config.path())};
    RecordingNotifier m_notifier;
    CGraftonDoc m_document{m_store, m_notifier};
};

// The order of inserting each row before the first line whose key is greater, done here the slow
// way, for thousands of rows whose keys repeat and differ in case.
TEST_F(ManyRowsTest, GoToOrdersThousandsOfRowsAsRowByRowInsertionDoes) {
    // A slow reference sort: each row goes after every key that compares less or equal. Equal keys
    // therefore stay in table order, which is what BuildSymbolLines must match.
    const CBars& bars = m_document.Bars();
    for (int order : {1, 2}) {
        std::vector<std::string> expected;
        std::vector<std::string> expectedKeys;
        for (int row = 0; row < bars.GetSymbolCount(); ++row) {
            // Order 1 sorts on the symbol and order 2 on the name.
            const std::string key = order == 1 ? bars.GetSymbol(row) : bars.GetName(row);
            std::size_t at = 0;
            // Stopping at the first greater key, not the first equal one, puts a repeated key
            // after its earlier copies.
            while (at < expectedKeys.size() && CompareIgnoringAsciiCase(expectedKeys[at], key) <= 0)
                ++at;
            expected.insert(expected.begin() + static_cast<long>(at),
                            std::string(bars.GetSymbol(row)) + '\t' + bars.GetName(row));
            expectedKeys.insert(expectedKeys.begin() + static_cast<long>(at), key);
        }
        EXPECT_EQ(BuildSymbolLines(bars, order).lines, expected) << order;
    }
}

TEST_F(ManyRowsTest, GoToListsEveryRowAndOkReachesAnXmasterSecurity) {
    // MoveSymbolIndex moves by an offset from the current index, so this lands on the last row,
    // 2999.
    m_document.Bars().MoveSymbolIndex(2999 - m_document.Bars().GetCurrentIndex());
    WhenModalAppears<CGoToDialog>([](CGoToDialog* dialog) {
        EXPECT_EQ(dialog->List()->count(), 3000);
        ASSERT_NE(dialog->List()->currentItem(), nullptr);
        EXPECT_TRUE(dialog->List()->currentItem()->text().startsWith(
            QString::fromStdString(ManySymbol(2999) + "\t")));
        dialog->List()->setCurrentRow(1500);
        dialog->findChild<QPushButton*>("okButton")->click();
    });
    m_document.OnGoTo(nullptr);
    EXPECT_TRUE(m_document.Bars().IsSeriesLoaded());
    // The OK moves to the security at list row 1500, and its series loads with three rows.
    EXPECT_EQ(m_document.Bars().Series().rowCount, 3);
    EXPECT_TRUE(m_notifier.messages.empty());
}

}  // namespace
