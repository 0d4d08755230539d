#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "chart/chart_colors.h"
#include "chart/chart_looks.h"
#include "chart/chart_picture.h"
#include "chart/chart_studies.h"
#include "chart/color_schemes.h"
#include "chart/shown_bars.h"
#include "chart/view_options.h"
#include "platform/gdi_types.h"
#include "quotes/master_table.h"
#include "quotes/price_series.h"
#include "quotes/security_table.h"

struct ChartBacktest;
struct SecurityDrawings;
struct ChartComparisonSet;
class ChartScene;
class DeviceContext;
class Notifier;

// How the security on show changed: another one (or none), or the same one read again.
enum class SecurityChange { kAnother, kReloaded };

// The chart engine: the symbol table of the open quote directory, the security on show with its
// last 800 days and two moving averages of the close, and the viewing options it is drawn with.
//
// Operations return 0 for success and 1 for failure, except SetMasterPath, which returns 1 when it
// accepts the path. Failures the user must hear of go to the notifier as error messages.
class CBars {
public:
    // MASTER gives at most this many rows; XMASTER's follow them.
    static constexpr int kMaxSymbols = kMaxTableRows;
    static constexpr int kMaxPathLength = 298;  // longest MASTER path accepted
    static constexpr int kSeriesCapacity = 800;

    explicit CBars(Notifier* notifier = nullptr);
    ~CBars();
    CBars(const CBars&) = delete;
    CBars& operator=(const CBars&) = delete;

    void SetNotifier(Notifier* notifier) { m_notifier = notifier; }
    Notifier* GetNotifier() const { return m_notifier; }

    // Empties the table, forgets the path, frees the series and restores the default options;
    // leaves the colours alone.
    void Reset();
    // Allocates the series and both average columns for `rows` rows: 0, or 100 when any fails.
    int AllocSeries(int rows);
    int FreeSeries();
    int IsSeriesLoaded() const { return m_seriesLoaded; }

    // The MASTER file. SetMasterPath accepts a path of at most 298 characters whose last six,
    // upper-cased, are "MASTER"; the directory is the path up to its last '/'.
    int SetMasterPath(const char* path);
    // Reads the symbol table: MASTER's entries (with EMASTER's long names where EMASTER agrees),
    // then XMASTER's records. Repairs MASTER when an entry's symbol field is empty.
    int ReadMaster();
    // Nonzero on success. Writes MASTER only while it is the file the table was read from.
    int RepairMaster();
    // Whether ReadMaster writes its repair into MASTER (the window's open, the default) or keeps
    // the repaired table in memory only, as for a read-only directory (the command line).
    void SetMasterRepairWritten(bool written) { m_repairWritten = written; }
    const char* GetSymbol(int index) const;
    const char* GetName(int index) const;
    const char* GetMasterPath() const { return m_pathAccepted ? m_masterPath.c_str() : nullptr; }
    const char* GetDirectory() const { return m_pathAccepted ? m_directory.c_str() : nullptr; }

    // Loads the last 800 days of the current row's security and both averages.
    int LoadCurrentSymbol();

    // For a directory that changed while it is open (the nightly download appends a record, a
    // vendor tool rewrites MASTER or XMASTER); both say nothing and keep what is on show when the
    // files cannot be read (a file caught half-written), so the next change tries again.
    // Reads the symbol table again, keeping the security on show by its symbol (by its row when
    // the symbol is gone) and loading it again. True when the new table was taken.
    bool RefreshTable();
    // Reads the current security again. True when the new rows were taken.
    bool RefreshCurrentSymbol();
    // Makes the first row whose symbol equals `symbol` (case-sensitive) current and loads it.
    int SearchSetSymbolIndex(const char* symbol);
    // Makes row `row` current and loads its security (its own entry, never another row's of the
    // same symbol); 1 when the table has no such row.
    int LoadRow(int row);
    // The rows of the table: symbol, name and the entry each stands for.
    std::span<const SecurityRow> Rows() const { return m_table; }
    // Moves by `delta`, clamps to the table and loads; 1 when it had to clamp.
    int MoveSymbolIndex(int delta);
    void RewindSymbolIndex() { m_currentIndex = 0; }
    int GetSymbolCount() const { return m_rowCount; }
    int GetCurrentIndex() const { return m_currentIndex; }
    int HasNextSymbol() const { return m_rowCount > 0 && m_currentIndex < m_rowCount - 1; }
    int HasPreviousSymbol() const { return m_rowCount > 0 && m_currentIndex > 0; }
    // The library status of the last series read (0 after a successful load).
    int LastReadStatus() const { return m_lastReadStatus; }
    // What the last failed load or search failed on: the file and the reason in words, UTF-8.
    const std::string& LastProblem() const { return m_lastProblem; }

    // The viewing options as one value; setting them recomputes both averages of a loaded series.
    const ViewOptions& GetViewOptions() const { return m_options; }
    void SetViewOptions(const ViewOptions& options);
    // Each option on its own. The length setters recompute their average of a loaded series.
    int GetBarSpace() const { return m_options.barSpace; }
    void SetBarSpace(int spacing) {
        m_options.barSpace = spacing;
        Changed();
    }
    int GetHideBadData() const { return m_options.hideBadData; }
    void SetHideBadData(int hide) {
        m_options.hideBadData = hide;
        Changed();
    }
    int GetShowVolume() const { return m_options.showVolume; }
    void SetShowVolume(int show) {
        m_options.showVolume = show;
        Changed();
    }
    int GetShowMA1() const { return m_options.showMA1; }
    void SetShowMA1(int show) {
        m_options.showMA1 = show;
        Changed();
    }
    int GetShowMA2() const { return m_options.showMA2; }
    void SetShowMA2(int show) {
        m_options.showMA2 = show;
        Changed();
    }
    int GetMA1Length() const { return m_options.ma1Length; }
    void SetMA1Length(int length);
    int GetMA2Length() const { return m_options.ma2Length; }
    void SetMA2Length(int length);

    // The studies drawn over and under the price, for every security; computed over the whole
    // history at the period (ChartHistory), so a chart with studies is drawn from the history.
    // A reset leaves them alone, like the colours.
    const ChartStudies& Studies() const { return m_studies; }
    void SetStudies(ChartStudies studies) {
        m_studies = std::move(studies);
        Changed();
    }
    // A backtest's result, shown over the chart of the security it was run on (the equity and
    // drawdown panes, an arrow at each fill, drawn from the whole history) while that security is
    // on show; null for none. A reset leaves it alone.
    void SetBacktest(std::shared_ptr<const ChartBacktest> backtest);
    // The backtest shown over the security on show; null when there is none for it.
    std::shared_ptr<const ChartBacktest> BacktestOnShow() const;
    // The drawings of a security, drawn over its chart (from the whole history, at every period)
    // while it is on show; null for none. A reset leaves them alone.
    void SetDrawings(std::shared_ptr<const SecurityDrawings> drawings);
    // The drawings of the security on show; null when there are none for it.
    std::shared_ptr<const SecurityDrawings> DrawingsOnShow() const;

    // The securities compared with the one on show (lines on a percent scale from a base), while
    // the directory is the one they are of; null or empty for none. A reset leaves it alone.
    void SetComparison(std::shared_ptr<const ChartComparisonSet> comparison);
    std::shared_ptr<const ChartComparisonSet> ComparisonSet() const { return m_comparison; }
    // The comparison drawn over the security on show; null when there is none for its directory.
    std::shared_ptr<const ChartComparisonSet> ComparisonOnShow() const;

    // The style, the scale, the axis labels and grid and the colouring by direction the chart is
    // drawn with; the colours in it are ignored (see the look colours below).
    const ChartLooks& GetChartLooks() const { return m_looks; }
    void SetChartLooks(const ChartLooks& looks) { m_looks = looks; }
    // The colours of the Up, Down and Grid elements, which follow the ten in the colour list, in
    // the same three tables.
    int GetLookWorkingColor(LookColorIndex element) const {
        return m_lookWorking[static_cast<std::size_t>(element)];
    }
    void SetLookWorkingColor(LookColorIndex element, int index) {
        if (IsPaletteIndex(index)) {
            m_lookWorking[static_cast<std::size_t>(element)] = index;
        }
    }
    // The colour list of View Options: the ten elements, then Up, Down and Grid, by row.
    static constexpr int kListedColorCount = kChartColorCount + kLookColorCount;
    const char* GetListedName(int row) const;
    ColorRef GetListedColor(int row) const;
    void SetListedWorkingColor(int row, int index);
    // LookScreenColors := LookWorkingColors (CommitWorkingColors does it too).
    void CommitLookColors() { m_lookScreen = m_lookWorking; }
    const LookColorSet& LookScreenColors() const { return m_lookScreen; }
    const LookColorSet& LookWorkingColors() const { return m_lookWorking; }
    const LookColorSet& LookPrintColors() const { return m_lookPrint; }

    // Colours. Palette indices outside 0 to 7 and elements outside the ten are ignored by the
    // setter; the getters give black for them.
    const char* GetElementName(int element) const;
    ColorRef GetPaletteColor(int index) const;
    ColorRef GetElementColor(int element) const;
    int GetWorkingColor(int element) const;
    void SetWorkingColor(int element, int index);
    // ScreenColorSet := WorkingColorSet, and the scheme with it.
    void CommitWorkingColors() {
        m_screenColorSet = m_workingColorSet;
        m_lookScreen = m_lookWorking;
        m_screenScheme = m_workingScheme;
    }
    // WorkingColorSet := ScreenColorSet: the picks of a dialog that was cancelled go.
    void DiscardWorkingColors() {
        m_workingColorSet = m_screenColorSet;
        m_lookWorking = m_lookScreen;
        m_workingScheme = m_screenScheme;
    }
    // The colour scheme on screen and the one being chosen. Choosing one gives the palette
    // indices their scheme's colours and, with `withColors`, every element (the ten and Up, Down
    // and Grid) its scheme's index; without it (the stored colours being read back), the
    // elements keep theirs. Paper keeps the classic palette.
    ColorScheme ScreenScheme() const { return m_screenScheme; }
    ColorScheme WorkingScheme() const { return m_workingScheme; }
    void SetWorkingScheme(ColorScheme scheme, bool withColors = true);
    const ColorSet& PrintColorSet() const { return m_printColorSet; }
    const ColorSet& ScreenColorSet() const { return m_screenColorSet; }
    const ColorSet& WorkingColorSet() const { return m_workingColorSet; }

    // Paints the chart of the current security into `target` (device units; only its size is
    // used), laid out on `layout` logical units (the client area of the main window, whatever the
    // target; the target's own size when not given), in paper colours and the print font when
    // `printing`. Leaves WorkingColorSet equal to ScreenColorSet. Returns 0.
    int DrawChart(DeviceContext& dc, const Rect& target, bool printing);
    int DrawChart(DeviceContext& dc, const Rect& target, bool printing, Size layout);
    // The same for `picture` (Picture's, or one of other bars of the security: a period, the
    // past, a zoom).
    int DrawChart(DeviceContext& dc, const Rect& target, Size layout, const ChartPicture& picture);
    int DrawChart(DeviceContext& dc, const Rect& target, const ChartScene& scene);
    // What DrawChart draws: the bars the engine shows, the options, the title and the colours for
    // screen or paper.
    ChartPicture Picture(bool printing) const;

    // The loaded series and its averages; valid while IsSeriesLoaded().
    const PriceSeries& Series() const { return m_series; }
    const SeriesColumn<float>& MA1() const { return m_ma1; }
    const SeriesColumn<float>& MA2() const { return m_ma2; }
    // The loaded series as the chart shows it, with the averages the options show over it; null
    // while no series is loaded. Made again after each change, not at each look.
    const ShownBars* Shown() const;
    // Counts the changes to what the engine shows (a load, a reload, new options): whoever keeps
    // something made from it makes that again when the count has moved.
    unsigned Generation() const { return m_generation; }

    // Listeners hear of every load of a security (successful or not), every reload and every
    // reset, with whether another security is now on show. They may call back into the engine.
    using SecurityListener = std::function<void(SecurityChange)>;
    int AddSecurityListener(SecurityListener listener);
    void RemoveSecurityListener(int id);

private:
    // An error message, with the file and the reason when they are known.
    void Notify(const std::string& text, const std::string& detail = {}) const;
    void ClearTable();
    // The MASTER directory as the file lookups take it: empty, or ending in '/'.
    std::string DirectoryPrefix() const;
    void ComputeAverages();
    // What the engine shows has changed.
    void Changed() {
        ++m_generation;
        m_shownStale = true;
    }
    // Changed, and the listeners hear which way.
    void SecurityMoved();

    Notifier* m_notifier;
    // The symbol table: symbol and name as the files hold them (Windows-1252), and the entry of
    // each row.
    std::vector<SecurityRow> m_table;
    std::string m_masterPath;
    std::string m_directory;
    int m_pathAccepted = 0;
    bool m_repairWritten = true;
    MasterFileVersion m_masterRead;  // the MASTER file the table was last read from
    int m_rowCount = 0;
    int m_currentIndex = 0;
    int m_seriesLoaded = 0;
    int m_lastReadStatus = 0;
    std::string m_lastProblem;
    ViewOptions m_options;
    ColorSet m_printColorSet = kDefaultPrintColors;
    ColorSet m_screenColorSet = kDefaultScreenColors;
    ColorSet m_workingColorSet = kDefaultScreenColors;
    ChartStudies m_studies;
    std::shared_ptr<const ChartBacktest> m_backtest;
    std::shared_ptr<const SecurityDrawings> m_drawings;
    std::shared_ptr<const ChartComparisonSet> m_comparison;
    ChartLooks m_looks;
    LookColorSet m_lookPrint = kDefaultPrintLookColors;
    LookColorSet m_lookScreen = kDefaultScreenLookColors;
    LookColorSet m_lookWorking = kDefaultScreenLookColors;
    ColorScheme m_screenScheme = ColorScheme::kClassic;
    ColorScheme m_workingScheme = ColorScheme::kClassic;
    PriceSeries m_series;
    SeriesColumn<float> m_ma1;
    SeriesColumn<float> m_ma2;

    unsigned m_generation = 0;
    mutable bool m_shownStale = true;
    mutable std::vector<PriceBar> m_rows;  // the series' rows for m_shown
    mutable ShownBars m_shown;
    std::vector<std::pair<int, SecurityListener>> m_listeners;
    int m_nextListener = 1;
    std::string m_announced;  // the directory, symbol and file the listeners last heard of
};
