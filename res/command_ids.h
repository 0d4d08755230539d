#pragma once

// Command and control identifiers, with the numbers the program has always used.
enum CommandId : int {
    ID_SELECT_NEXT = 32768,
    ID_SELECT_PREVIOUS = 32769,
    ID_VIEW_OPTIONS = 32771,
    ID_SELECT_GOTO = 32772,
    ID_VIEW_SLIDESHOW = 32773,
    // Keys of the window beyond the menus: Home, End, Page Up, Page Down.
    ID_SELECT_FIRST = 32780,
    ID_SELECT_LAST = 32781,
    ID_SELECT_BACK_TEN = 32782,
    ID_SELECT_FORWARD_TEN = 32783,
    // The history of the security on show: periods, the crosshair, zoom and scrolling.
    ID_VIEW_PERIOD_STORED = 32784,
    ID_VIEW_PERIOD_DAILY = 32785,
    ID_VIEW_PERIOD_WEEKLY = 32786,
    ID_VIEW_PERIOD_MONTHLY = 32787,
    ID_VIEW_CROSSHAIR = 32788,
    ID_VIEW_ZOOM_IN = 32789,
    ID_VIEW_ZOOM_OUT = 32790,
    ID_VIEW_ZOOM_RESET = 32791,
    ID_VIEW_SCROLL_BACK = 32792,
    ID_VIEW_SCROLL_FORWARD = 32793,
    ID_VIEW_SCROLL_OLDEST = 32794,
    ID_VIEW_SCROLL_NEWEST = 32795,
    // The chart and its rows as files and on the clipboard.
    ID_FILE_EXPORT_CHART = 32796,
    ID_FILE_EXPORT_DATA = 32797,
    ID_VIEW_PERIOD_QUARTERLY = 32798,
    ID_VIEW_PERIOD_YEARLY = 32799,
    ID_VIEW_FIT_HISTORY = 32800,
    // The symbol list beside the chart and its watch lists.
    ID_VIEW_SYMBOL_LIST = 32840,
    ID_SYMBOL_FILTER = 32841,
    ID_WATCH_LIST_ADD = 32842,
    ID_WATCH_LIST_REMOVE = 32843,
    ID_WATCH_LIST_NEW = 32844,
    ID_WATCH_LIST_RENAME = 32845,
    ID_WATCH_LIST_DELETE = 32846,
    ID_WATCH_LIST_IMPORT = 32847,
    ID_WATCH_LIST_EXPORT = 32848,
    // The studies over and under the price.
    ID_VIEW_STUDIES = 32820,
    // Tools > Scan: every security of the directory against a condition.
    ID_TOOLS_SCAN = 32821,
    // Tools > Backtest: a rule of conditions traded over a security or a list of them.
    ID_TOOLS_BACKTEST = 32822,
    // Chart styles, price scales, axis labels and grid, and the minute periods.
    ID_VIEW_STYLE_HLC = 32801,
    ID_VIEW_STYLE_OHLC = 32802,
    ID_VIEW_STYLE_CANDLES = 32803,
    ID_VIEW_STYLE_HOLLOW = 32804,
    ID_VIEW_STYLE_HEIKIN_ASHI = 32805,
    ID_VIEW_STYLE_LINE = 32806,
    ID_VIEW_SCALE_LINEAR = 32807,
    ID_VIEW_SCALE_LOG = 32808,
    ID_VIEW_SCALE_PERCENT = 32809,
    ID_VIEW_SCALE_LOG_TOGGLE = 32849,  // Ctrl+Shift+L: logarithmic, or back to linear
    // Drawing on the chart: a kind placed with the mouse, the drawing selected, all of a
    // security's.
    ID_DRAW_TREND = 32850,
    ID_DRAW_HORIZONTAL = 32851,
    ID_DRAW_VERTICAL = 32852,
    ID_DRAW_FIBONACCI = 32853,
    ID_DRAW_TEXT = 32854,
    ID_DRAW_PROPERTIES = 32855,
    ID_DRAW_LOCK = 32856,
    ID_DRAW_DELETE = 32857,
    ID_DRAW_DELETE_ALL = 32858,
    // Securities compared with the one on show, in percent from a base.
    ID_VIEW_COMPARE_WITH = 32859,
    ID_VIEW_COMPARE_CLEAR = 32860,
    ID_VIEW_COMPARE_PIN = 32861,
    ID_VIEW_COMPARE_UNPIN = 32862,
    // Tools > Relative Strength: every security's change over spans, ranked.
    ID_TOOLS_RELATIVE_STRENGTH = 32863,
    ID_VIEW_AXIS_LABELS = 32810,
    ID_VIEW_GRID = 32811,
    ID_VIEW_PERIOD_5MIN = 32812,
    ID_VIEW_PERIOD_15MIN = 32813,
    ID_VIEW_PERIOD_30MIN = 32814,
    ID_VIEW_PERIOD_60MIN = 32815,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FILE1 = 57616,
    ID_EDIT_COPY = 57634,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_FILE_MRU_FILE4 = 57619,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_INDEX = 57667,
    ID_CONTEXT_HELP = 57669,
    ID_HELP = 57670,
    ID_DEFAULT_HELP = 57671,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

// Status-bar indicators.
inline constexpr int ID_INDICATOR_POSITION = 1;
inline constexpr int ID_INDICATOR_DISC = 3;
