#pragma once

// Where the settings live: one product key with a section per concern, every value a string and
// integers as decimal text. The settings file is <user configuration directory>/<kCompanyName>/
// <kProductName>.ini; an old grafton.ini beside it is imported once.
namespace SettingsKeys {

inline constexpr const char* kCompanyName = "Brindlewood Software";
inline constexpr const char* kProductName = "Grafton";
inline constexpr const char* kProductKeyPath = "Software\\Brindlewood Software\\Grafton";
inline constexpr const char* kLegacyIniName = "grafton.ini";

inline constexpr const char* kViewOptions = "ViewOptions";
inline constexpr const char* kHideBadData = "HideBadData";
inline constexpr const char* kShowVolume = "ShowVolume";
inline constexpr const char* kShowMA1 = "ShowMA1";
inline constexpr const char* kShowMA2 = "ShowMA2";
inline constexpr const char* kBarSpace = "BarSpace";
inline constexpr const char* kMA1Length = "MA1Length";
inline constexpr const char* kMA2Length = "MA2Length";
inline constexpr const char* kColors = "Colors";
// The colour scheme the palette indices of "Colors" are drawn in: 0 classic, 1 light, 2 dark.
inline constexpr const char* kColorScheme = "ColorScheme";

// How the window shows the history: the period (0 as stored, 1 daily, 2 weekly, 3 monthly) and
// the crosshair (0 or 1).
inline constexpr const char* kChartView = "ChartView";
inline constexpr const char* kPeriod = "Period";
inline constexpr const char* kCrosshair = "Crosshair";
// The chart's looks: the style (0 High-Low-Close, 1 OHLC, 2 candlesticks, 3 hollow candles,
// 4 Heikin-Ashi, 5 line), the price scale (0 linear, 1 logarithmic, 2 percent), axis labels and
// grid (0 or 1); in "ViewOptions", colouring bars by direction (0 or 1) and the palette indices of
// the Up, Down and Grid colours as three digits, beside the ten of "Colors".
inline constexpr const char* kStyle = "Style";
inline constexpr const char* kScale = "Scale";
inline constexpr const char* kAxisLabels = "AxisLabels";
inline constexpr const char* kGrid = "Grid";
inline constexpr const char* kColorByDirection = "ColorByDirection";
inline constexpr const char* kLookColors = "LookColors";

// Where Export Chart and Export Data last saved, and the picture format last chosen.
inline constexpr const char* kExport = "Export";
inline constexpr const char* kExportFolder = "Folder";
inline constexpr const char* kExportFormat = "Format";

// The studies over and under the price (View > Studies): "Count", then "Study1" ... each the
// study's command-line text, a space and a palette digit per line ("bbands:20,2 767").
inline constexpr const char* kStudies = "Studies";
inline constexpr const char* kStudyCount = "Count";
inline constexpr const char* kStudyEntry = "Study%1";  // Study1 to Study<Count>

// The securities compared with the one on show, per quote directory: the directory's path
// percent-encoded as the name, the value the pinned base (YYYY-MM-DD, or empty) and each compared
// security as the user names it, separated by tabs.
inline constexpr const char* kCompare = "Compare";

inline constexpr const char* kGoToDialog = "GoToDialog";
inline constexpr const char* kSorting = "Sorting";

// The symbol list beside the chart: shown (0 or 1), the column its rows are sorted by (-1: table
// order, 0 symbol, 1 name, 2 last date, 3 last close, 4 change, 5 bars) and the order (0 ascending,
// 1 descending); the watch list on show (empty for all securities) and the quote directory it
// belongs to.
inline constexpr const char* kSymbolList = "SymbolList";
inline constexpr const char* kSymbolListShown = "Shown";
inline constexpr const char* kSymbolListSortColumn = "SortColumn";
inline constexpr const char* kSymbolListSortOrder = "SortOrder";
inline constexpr const char* kSymbolListWatchList = "WatchList";
inline constexpr const char* kSymbolListDirectory = "WatchListDirectory";

// Tools > Scan: the last conditions (Condition1, most recent, to Condition10), the columns
// ("ColumnCount", then "Column1" ...; "Columns", one a line, as earlier versions kept them), the
// period (as View > Period numbers it) and the date (YYYY-MM-DD, empty for the newest).
inline constexpr const char* kScanDialog = "ScanDialog";
inline constexpr const char* kScanCondition = "Condition%1";
inline constexpr const char* kScanColumns = "Columns";
inline constexpr const char* kScanColumnCount = "ColumnCount";
inline constexpr const char* kScanColumn = "Column%1";
inline constexpr const char* kScanPeriod = "Period";
inline constexpr const char* kScanDate = "Date";

// Tools > Backtest: the last conditions of each kind (Buy1, most recent, to Buy10; Sell, Short and
// Cover alike, an empty first one for a condition left out), the cash, the commission and the
// spread (fractions, written with every digit), the fill ("next-open" or "close") and the
// securities of Run on List (empty for all of them, else a watch list's name).
inline constexpr const char* kBacktestDialog = "BacktestDialog";
inline constexpr const char* kBacktestBuy = "Buy%1";
inline constexpr const char* kBacktestSell = "Sell%1";
inline constexpr const char* kBacktestShort = "Short%1";
inline constexpr const char* kBacktestCover = "Cover%1";
inline constexpr const char* kBacktestCash = "Cash";
inline constexpr const char* kBacktestCommission = "Commission";
inline constexpr const char* kBacktestSpread = "Spread";
inline constexpr const char* kBacktestFill = "Fill";
inline constexpr const char* kBacktestList = "List";

inline constexpr const char* kRecentFileList = "Recent File List";
inline constexpr const char* kRecentFileEntry = "File%1";  // File1 to File<kRecentFileCount>
inline constexpr int kRecentFileCount = 4;

}  // namespace SettingsKeys
