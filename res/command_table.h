#pragma once

// The program's commands: menu text, status-bar prompt and tool tip (the prompt's text after
// "\n"), from one table.
struct CommandInfo {
    int id;
    const char* menuText;  // "\t" separates the shortcut shown in the menu
    const char* prompt;    // "status prompt\ntool tip", or just the status prompt
};

// The entry for `id`, or null.
const CommandInfo* FindCommand(int id);

// Texts of the status bar.
inline constexpr const char* kIdleStatusText = "For Help, press F1";
inline constexpr const char* kPositionPaneWidthText = "Symbol 1000 of 1000";
inline constexpr const char* kNoSymbolsText = "No Symbols Read";
