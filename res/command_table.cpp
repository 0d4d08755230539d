/*
 * Lists every command of the window as one row each, then looks rows up by id or by group. Each
 * row holds the command's id, its menu text and its status-bar text. It also holds a longer help
 * sentence, the keys that run it, and, for a row that is one choice among several, its group and
 * its position there. CommandsOf collects a group's rows in table order and FindCommand finds the
 * row of one id. Both are linear scans over a static array and return pointers into it, which stay
 * valid for the whole run.
 */
#include "res/command_table.h"

#include "res/command_ids.h"

namespace {

// In table order the period rows run 0 to 9, the style rows 0 to 5 and the scale rows 0 to 2.
// Those positions must follow the rows' order, because CommandsOf returns rows in table order. The
// scale toggle sits between Log and Percent but has no group of its own, so it is not one of the
// scale choices. Menu texts put the shortcut after a tab. A key field lists alternatives separated
// by "; ", as in "Ctrl++; Ctrl+=". Several help texts also name their key in parentheses, so a
// changed key needs both fields updated.
constexpr CommandInfo kCommands[] = {
    {ID_FILE_OPEN, "&Open a MASTER file...\tCtrl+O",
     "Open a Metastock format MASTER file\nOpen a MASTER file",
     "Opens the MASTER file of a quote directory (or the directory itself) and charts its first "
     "security.",
     "Ctrl+O"},
    {ID_FILE_CLOSE, "Close", "Close the active document", "Closes Grafton's window."},
    {ID_FILE_PRINT, "&Print...\tCtrl+P", "Print the active document",
     "Prints the chart on one page, in paper colours.", "Ctrl+P"},
    {ID_FILE_PRINT_PREVIEW, "Print Pre&view", "Display full pages\nPrint Preview",
     "Shows the printed page before it is printed."},
    {ID_FILE_PRINT_SETUP, "P&rint Setup...", "Change the printer and printing options",
     "Chooses the paper, its orientation and margins."},
    {ID_APP_EXIT, "E&xit", "Quit the application; prompts to save documents", "Ends Grafton.",
     "Ctrl+Q"},
    {ID_VIEW_OPTIONS, "&Options...", "Change Viewing Options",
     "Chooses volume, the two moving averages, the bar spacing, bad-data hiding and the colours "
     "of the chart."},
    {ID_VIEW_SLIDESHOW, "S&lide Show...", "Start a Slide Show",
     "Shows every security's chart full screen, one after another. Escape ends the show, the "
     "space bar pauses it."},
    {ID_VIEW_TOOLBAR, "&Toolbar", "Show or hide the toolbar", "Shows or hides the toolbar."},
    {ID_VIEW_STATUS_BAR, "&Status Bar", "Show or hide the status bar",
     "Shows or hides the status bar."},
    {ID_SELECT_NEXT, "&Next\t->", "Go to next chart\nGo to next chart",
     "Charts the next security of the table (Right arrow).", "Right"},
    {ID_SELECT_PREVIOUS, "&Previous\t<-", "Go to previous chart\nGo to previous chart",
     "Charts the previous security of the table (Left arrow).", "Left"},
    {ID_SELECT_GOTO, "&Go To...", "Go To Specific Chart",
     "Picks a security from a list in table, symbol or name order.", "Ctrl+G"},
    {ID_SELECT_FIRST, "&First", "Go to the first chart",
     "Charts the first security of the table (Home).", "Home"},
    {ID_SELECT_LAST, "&Last", "Go to the last chart",
     "Charts the last security of the table (End).", "End"},
    {ID_SELECT_BACK_TEN, "&Back Ten", "Go ten charts back",
     "Charts the security ten rows before this one (Page Up).", "PgUp"},
    {ID_SELECT_FORWARD_TEN, "&Forward Ten", "Go ten charts forward",
     "Charts the security ten rows after this one (Page Down).", "PgDown"},
    {ID_VIEW_PERIOD_STORED, "\tCtrl+1", "Chart the records as the file stores them",
     "Charts a bar for each record of the file, daily or intraday, as Grafton always has.",
     "Ctrl+1", CommandGroup::kPeriod, 0},
    {ID_VIEW_PERIOD_DAILY, "\tCtrl+2", "Chart a bar a day",
     "Charts a bar for each day: intraday records are gathered into days.", "Ctrl+2",
     CommandGroup::kPeriod, 1},
    {ID_VIEW_PERIOD_WEEKLY, "\tCtrl+3", "Chart a bar a week",
     "Charts a bar for each week, Monday to Sunday: the first open, the highest high, the lowest "
     "low, the last close and the volume of the week.",
     "Ctrl+3", CommandGroup::kPeriod, 2},
    {ID_VIEW_PERIOD_MONTHLY, "\tCtrl+4", "Chart a bar a month",
     "Charts a bar for each calendar month, with the ticks below the bars marking the years.",
     "Ctrl+4", CommandGroup::kPeriod, 3},
    {ID_VIEW_PERIOD_QUARTERLY, "\tCtrl+5", "Chart a bar a quarter",
     "Charts a bar for each calendar quarter (January to March, April to June, ...), with the "
     "ticks below the bars marking the years.",
     "Ctrl+5", CommandGroup::kPeriod, 4},
    {ID_VIEW_PERIOD_YEARLY, "\tCtrl+6", "Chart a bar a year",
     "Charts a bar for each calendar year.", "Ctrl+6", CommandGroup::kPeriod, 5},
    // The minute periods, for intraday records only.
    {ID_VIEW_PERIOD_5MIN, "", "Chart a bar every 5 minutes",
     "Charts a bar for each 5 minutes of the day from intraday records, dated and timed by its "
     "last record.",
     "", CommandGroup::kPeriod, 6},
    {ID_VIEW_PERIOD_15MIN, "", "Chart a bar every 15 minutes",
     "Charts a bar for each 15 minutes of the day from intraday records, dated and timed by its "
     "last record.",
     "", CommandGroup::kPeriod, 7},
    {ID_VIEW_PERIOD_30MIN, "", "Chart a bar every 30 minutes",
     "Charts a bar for each half hour of the day from intraday records, dated and timed by its "
     "last record.",
     "", CommandGroup::kPeriod, 8},
    {ID_VIEW_PERIOD_60MIN, "", "Chart a bar every hour",
     "Charts a bar for each hour of the day from intraday records, dated and timed by its last "
     "record.",
     "", CommandGroup::kPeriod, 9},
    // Chart styles: a bar is up when its close is at or above its open.
    {ID_VIEW_STYLE_HLC, "\tCtrl+Shift+1", "High-low bars with a close tick",
     "Draws each bar from its low to its high with a tick at the close, as Grafton always has.",
     "Ctrl+Shift+1", CommandGroup::kStyle, 0},
    {ID_VIEW_STYLE_OHLC, "\tCtrl+Shift+2", "High-low bars with open and close ticks",
     "Draws each bar from its low to its high with the open ticked to the left and the close to "
     "the right.",
     "Ctrl+Shift+2", CommandGroup::kStyle, 1},
    {ID_VIEW_STYLE_CANDLES, "\tCtrl+Shift+3", "Candlesticks",
     "Draws a body from the open to the close and a wick from the low to the high, in the Up "
     "colour where the close is at or above the open and in the Down colour otherwise.",
     "Ctrl+Shift+3", CommandGroup::kStyle, 2},
    {ID_VIEW_STYLE_HOLLOW, "\tCtrl+Shift+4", "Hollow candles",
     "Draws candles whose body is hollow where the close is above the open and filled otherwise, "
     "coloured by the close against the previous close.",
     "Ctrl+Shift+4", CommandGroup::kStyle, 3},
    {ID_VIEW_STYLE_HEIKIN_ASHI, "\tCtrl+Shift+5", "Heikin-Ashi candles",
     "Draws smoothed candles: close (O+H+L+C)/4, open halfway between the previous candle's open "
     "and close.",
     "Ctrl+Shift+5", CommandGroup::kStyle, 4},
    {ID_VIEW_STYLE_LINE, "\tCtrl+Shift+6", "The closes joined by a line",
     "Draws a line through the closes.", "Ctrl+Shift+6", CommandGroup::kStyle, 5},
    {ID_VIEW_SCALE_LINEAR, "", "Prices in proportion",
     "Draws prices in proportion, labelled with the highest, lowest and last price.", "",
     CommandGroup::kScale, 0},
    {ID_VIEW_SCALE_LOG, "\tCtrl+Shift+L", "Equal ratios at equal heights",
     "Draws prices on a logarithmic scale, where a doubling takes the same height at any price, "
     "labelled at round prices. A chart with a price at or below zero stays linear. Ctrl+Shift+L "
     "switches between it and the linear scale.",
     "", CommandGroup::kScale, 1},
    {ID_VIEW_SCALE_LOG_TOGGLE, "Logarithmic or Linear", "Logarithmic or linear scale",
     "Switches between the logarithmic and the linear price scale (Ctrl+Shift+L).", "Ctrl+Shift+L"},
    {ID_VIEW_SCALE_PERCENT, "", "Changes from the first close shown",
     "Labels the price axis in percent of the close of the first bar shown (\"+12.5%\").", "",
     CommandGroup::kScale, 2},
    {ID_VIEW_AXIS_LABELS, "&Axis Labels", "Dates under the chart and round price labels",
     "Writes dates under the bars in a row of their own and labels the price axis at round "
     "prices."},
    {ID_VIEW_GRID, "&Grid", "Grid lines at the round prices and the dates",
     "Draws dim lines across the chart at the round prices and up it at the labelled dates, in "
     "the Grid colour."},
    {ID_VIEW_CROSSHAIR, "&Crosshair", "Show or hide the crosshair",
     "Shows lines through the bar and the price under the mouse, with the price beside the price "
     "axis and the bar's date below the bars."},
    {ID_VIEW_ZOOM_IN, "Zoom &In\tCtrl++", "Wider bars",
     "Spreads the bars wider for this session (Ctrl+wheel too).", "Ctrl++; Ctrl+="},
    {ID_VIEW_ZOOM_OUT, "Zoom O&ut\tCtrl+-", "Narrower bars: more of the history",
     "Draws the bars closer together for this session, showing more of the history; past one "
     "pixel apart, each pixel shows the range of the bars it holds.",
     "Ctrl+-"},
    {ID_VIEW_ZOOM_RESET, "&Reset Zoom\tCtrl+0", "The stored bar spacing and the newest bars",
     "Returns to the bar spacing of View Options and to the newest bars.", "Ctrl+0"},
    {ID_VIEW_FIT_HISTORY, "&Fit History", "The whole history in the width of the chart",
     "Draws the bars as close together as it takes to show the whole history of the security at "
     "the period, several bars to a pixel where it is long (each pixel then shows the range of "
     "its bars, and the crosshair and the status bar name them); a double-click on the chart does "
     "the same, and Ctrl+0 returns to the stored spacing."},
    {ID_VIEW_COMPARE_WITH, "Compare &With...\tCtrl+K",
     "Draw another security on the chart, in percent from a common base\nCompare With",
     "Adds a security of the directory to the chart as a line in a colour of its own (up to 8; "
     "Ctrl+click in the symbol list does the same). The chart turns to the percent scale: each "
     "security is measured from its own close at the base, the first bar in view or the date "
     "you pin, and its bars are placed at the bars of the same date. The symbol and the change "
     "at the newest bar in view label each line; the read-out gives each one's change and close "
     "at the bar under the mouse.",
     "Ctrl+K"},
    {ID_VIEW_COMPARE_CLEAR, "C&lear Compared", "Remove every compared security\nClear Compared",
     "Removes every compared security; the chart returns to the scale you had chosen."},
    {ID_VIEW_COMPARE_PIN, "&Pin Base Here\tCtrl+B",
     "Measure the compared securities from the bar under the mouse\nPin Base Here",
     "Pins the base of the comparison at the date of the bar under the mouse (the first bar in "
     "view from the keyboard): the lines stay where they are while you scroll. A thin dotted line "
     "marks the base with its date.",
     "Ctrl+B"},
    {ID_VIEW_COMPARE_UNPIN, "&Unpin Base", "Measure from the first bar in view again\nUnpin Base",
     "Lets the base of the comparison follow the first bar in view again."},
    {ID_VIEW_SCROLL_BACK, "Back in Time", "A page of bars back in time",
     "Shows the page of bars before the ones on show (Shift+Left; the mouse wheel and dragging "
     "scroll too).",
     "Shift+Left"},
    {ID_VIEW_SCROLL_FORWARD, "Forward in Time", "A page of bars forward in time",
     "Shows the page of bars after the ones on show (Shift+Right).", "Shift+Right"},
    {ID_VIEW_SCROLL_OLDEST, "Oldest Bars", "Back to the oldest bars",
     "Shows the oldest bars of the security (Shift+Home).", "Shift+Home"},
    {ID_VIEW_SCROLL_NEWEST, "Newest Bars", "Forward to the newest bars",
     "Shows the newest bars of the security (Shift+End).", "Shift+End"},
    {ID_FILE_EXPORT_CHART, "&Export Chart...",
     "Save the chart as a picture or a document\nExport Chart",
     "Saves the chart as it is shown, at the window's size, as a PNG or JPEG picture, a PDF "
     "document or an SVG drawing."},
    {ID_FILE_EXPORT_DATA, "Export &Data...", "Save the chart's bars as CSV\nExport Data",
     "Saves the bars of the period on show (date, time, open, high, low, close, volume, open "
     "interest and both moving averages) as a CSV file: the whole history at that period, or "
     "only the bars in view, as the file type chosen says."},
    {ID_EDIT_COPY, "&Copy\tCtrl+C", "Copy the chart to the clipboard\nCopy",
     "Puts the chart, as it is shown, on the clipboard as a picture.", "Ctrl+C"},
    {ID_EDIT_UNDO, "&Undo\tCtrl+Z", "Undo the last change of the drawings\nUndo",
     "Takes back the last change of the drawings of the security on show: a drawing added, "
     "moved, changed or deleted.",
     "Ctrl+Z"},
    {ID_EDIT_REDO, "&Redo\tCtrl+Shift+Z", "Redo the change undone last\nRedo",
     "Makes again the change of the drawings that Undo took back.", "Ctrl+Shift+Z; Ctrl+Y"},
    {ID_DRAW_TREND, "&Trend Line\tAlt+Shift+T", "Draw a trend line: click its two ends\nTrend Line",
     "Draws a line between two points: click where it starts and where it ends (Shift puts a "
     "point on its bar's open, high, low or close; Esc cancels). Its properties extend it into a "
     "ray or a straight line.",
     "Alt+Shift+T"},
    {ID_DRAW_HORIZONTAL, "&Horizontal Line\tAlt+Shift+H",
     "Draw a horizontal line at a price: click it\nHorizontal Line",
     "Draws a line across the chart at the price clicked, with its price in the margin.",
     "Alt+Shift+H"},
    {ID_DRAW_VERTICAL, "&Vertical Line\tAlt+Shift+V",
     "Draw a vertical line at a date: click it\nVertical Line",
     "Draws a line down the chart at the bar clicked; on every period it stands in the bar that "
     "holds its date.",
     "Alt+Shift+V"},
    {ID_DRAW_FIBONACCI, "&Fibonacci Retracement\tAlt+Shift+F",
     "Draw Fibonacci retracement levels: click the start and the end of the move\nFibonacci",
     "Draws the levels 0, 23.6, 38.2, 50, 61.8, 78.6 and 100 % of a move, with their prices: "
     "click where the move began and where it ended. Its properties change the levels.",
     "Alt+Shift+F"},
    {ID_DRAW_TEXT, "Te&xt Note\tAlt+Shift+N", "Write a note on the chart: click where\nText Note",
     "Puts a note at the date and price clicked, then asks for its text.", "Alt+Shift+N"},
    {ID_DRAW_PROPERTIES, "&Properties...", "Change the selected drawing\nDrawing Properties",
     "Opens the selected drawing's dates, prices, name, colour, width, style, extension, levels "
     "and lock (a double-click on a drawing does too)."},
    {ID_DRAW_LOCK, "&Lock", "Lock the selected drawing against the mouse\nLock Drawing",
     "A locked drawing is not moved by dragging; its properties still change it."},
    {ID_DRAW_DELETE, "&Delete Drawing\tDel", "Delete the selected drawing\nDelete Drawing",
     "Deletes the drawing selected on the chart (Undo brings it back).", "Del"},
    {ID_DRAW_DELETE_ALL, "Delete &All on This Security...",
     "Delete every drawing of the security on show\nDelete All Drawings",
     "Deletes every drawing of the security on show, after asking (Undo brings them back)."},
    {ID_VIEW_STUDIES, "Stu&dies...", "Choose the studies over and under the price\nStudies",
     "Chooses the studies drawn over the price (SMA, EMA, Bollinger Bands) and in panes under it "
     "(RSI, MACD, Stochastic, ATR, OBV), their parameters and colours, for every security."},
    {ID_TOOLS_SCAN, "&Scan...\tCtrl+Shift+F", "Scan every security for a condition\nScan",
     "Evaluates a condition, such as close > sma(close, 50) and rsi(14) < 70, on the last bar of "
     "every security of the directory and lists those that meet it, with columns of your own; a "
     "row selected in the list is charted.",
     "Ctrl+Shift+F"},
    {ID_TOOLS_RELATIVE_STRENGTH, "&Relative Strength...",
     "Rank every security by its change over spans\nRelative Strength",
     "Lists every security of the directory, or of a watch list, with its change over 1 week, 1, "
     "3, 6 and 12 months (5, 21, 63, 126 and 252 trading days) to the newest bar or a date, and "
     "per span its rank (1 for the highest) and percentile; the table sorts by any column, is "
     "saved as CSV or made a watch list, and a row double-clicked is charted."},
    {ID_TOOLS_BACKTEST, "&Backtest...\tCtrl+Shift+B",
     "Test a rule of buy and sell conditions over the history\nBacktest",
     "Trades the buy, sell, short and cover conditions you write, such as cross(sma(close, 10), "
     "sma(close, 30)), over the whole history of the security on show or of every security of a "
     "watch list, and shows the statistics, the trades, the equity under the chart and arrows at "
     "the fills.",
     "Ctrl+Shift+B"},
    {ID_HELP_INDEX, "&Help Topics", "List Help topics", "Opens Grafton's help."},
    {ID_APP_ABOUT, "&About Grafton...", "Discloses my dark secret\nAbout Grafton",
     "Shows Grafton's version and its maker."},
    {ID_FILE_NEW, "&New", "Create a new document", "", "Ctrl+N"},
    {ID_FILE_SAVE, "&Save", "Save the active document", "", "Ctrl+S"},
    {ID_HELP, "&Help", "Display help for current task or command", "Opens Grafton's help (F1).",
     "F1"},
    {ID_CONTEXT_HELP, "What's &This?", "Display help for clicked on buttons, menus and windows",
     "Explains the next thing you click (Shift+F1).", "Shift+F1"},

    // The symbol list and its watch lists.
    {ID_VIEW_SYMBOL_LIST, "Sy&mbol List\tCtrl+L", "Show or hide the symbol list\nSymbol List",
     "Shows the securities of the directory in a list beside the chart, with their last date, "
     "close, change and number of bars. Type to filter it; a click or an arrow key charts a "
     "security.",
     "Ctrl+L"},
    {ID_SYMBOL_FILTER, "&Find Symbol...\tCtrl+F", "Filter the symbol list",
     "Puts the cursor in the symbol list's filter (Ctrl+F or /): the list keeps the securities "
     "whose symbol or name contains what you type; * stands for any text, ? for any character.",
     "Ctrl+F; /"},
    {ID_WATCH_LIST_ADD, "&Add to Watch List\tCtrl+D",
     "Add the security on show to the watch list on show",
     "Adds the security on show at the end of the watch list chosen in the symbol list.", "Ctrl+D"},
    {ID_WATCH_LIST_REMOVE, "&Remove from Watch List", "Remove the selected security from the list",
     "Takes the security selected in the symbol list out of the watch list on show (Delete)."},
    {ID_WATCH_LIST_NEW, "&New Watch List...", "Make a new watch list",
     "Makes an empty watch list for this quote directory and shows it."},
    {ID_WATCH_LIST_RENAME, "Rena&me Watch List...", "Rename the watch list on show",
     "Gives the watch list on show another name."},
    {ID_WATCH_LIST_DELETE, "&Delete Watch List", "Delete the watch list on show",
     "Deletes the watch list on show, after asking."},
    {ID_WATCH_LIST_IMPORT, "&Import Watch List...", "Make a watch list from a text or CSV file",
     "Makes a watch list from a text file of one symbol a line, or from the first column of a "
     "CSV file, named after the file."},
    {ID_WATCH_LIST_EXPORT, "&Export Watch List...", "Save the list on show as a text file",
     "Saves the symbols of the list on show, one a line, as a text file."},
};

}  // namespace

// A new vector on each call, holding pointers into kCommands, with no copies of the rows. For
// kPeriod it gives Stored, Daily, Weekly, Monthly, Quarterly and Yearly, then the 5-, 15-, 30- and
// 60-minute rows, matching their positions 0 to 9. A group no row carries gives an empty vector.
std::vector<const CommandInfo*> CommandsOf(CommandGroup group) {
    std::vector<const CommandInfo*> commands;
    for (const CommandInfo& command : kCommands) {
        if (command.group == group) {
            commands.push_back(&command);
        }
    }
    return commands;
}

// No id has more than one row, so the first match is the only one. Ids with no row, such as
// ID_FILE_PRINT_DIRECT, ID_FILE_MRU_FILE1 or ID_DEFAULT_HELP, give null, and callers must allow
// for that.
const CommandInfo* FindCommand(int id) {
    for (const CommandInfo& command : kCommands) {
        if (command.id == id) {
            return &command;
        }
    }
    return nullptr;
}
