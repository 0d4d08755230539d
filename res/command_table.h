#pragma once

#include <vector>

// Commands that are one choice among several, one of them checked (View > Period, View > Chart
// Style, View > Price Scale).
enum class CommandGroup { kNone, kPeriod, kStyle, kScale };

// The program's commands: menu text, status-bar prompt and tool tip (the prompt's text after
// "\n"), keys, and the choice a command makes within its group, from one table. A command of a
// group takes the words of its menu item from its choice's word table (a period's, a style's, a
// scale's menu text); its `menuText` holds only the shortcut the menu shows after them.
struct CommandInfo {
    int id;
    const char* menuText;   // "\t" separates the shortcut shown in the menu
    const char* prompt;     // "status prompt\ntool tip", or just the status prompt
    const char* help;       // what Shift+F1 (What's This) tells of it
    const char* keys = "";  // its shortcuts in Qt's portable text, "; " between them
    CommandGroup group = CommandGroup::kNone;
    int value = 0;  // the choice within the group: a period's BarPeriod, a ChartStyle, a PriceScale
};

// The entry for `id`, or null.
const CommandInfo* FindCommand(int id);
// The commands of `group` in the order their menu lists them.
std::vector<const CommandInfo*> CommandsOf(CommandGroup group);

// Texts of the status bar.
inline constexpr const char* kIdleStatusText = "For Help, press F1";
inline constexpr const char* kPositionPaneWidthText = "Symbol 1000 of 1000";
inline constexpr const char* kNoSymbolsText = "No Symbols Read";

// What's This texts of the window's parts.
inline constexpr const char* kChartHelp =
    "The chart of the security on show: a high-low bar and a close tick a day, the two moving "
    "averages and the volume, with the highest, lowest and last prices on the right and the "
    "first and last dates at the top. The status bar reads out the day under the mouse. The "
    "wheel, dragging and Shift+Left or Shift+Right go back and forth in time; Ctrl+wheel zooms.";
inline constexpr const char* kPositionPaneHelp =
    "Which security of the table is on show, and how many the table holds.";
inline constexpr const char* kDiscPaneHelp =
    "How far through the table you are: the yellow slice fills the disc at the last security.";
inline constexpr const char* kStatusBarHelp =
    "Explains the command under the mouse, or reads out the day under the mouse on the chart.";
