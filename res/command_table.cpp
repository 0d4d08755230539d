#include "res/command_table.h"

#include "res/command_ids.h"

namespace {

constexpr CommandInfo kCommands[] = {
    {ID_FILE_OPEN, "&Open a MASTER file...\tCtrl+O",
     "Open a Metastock format MASTER file\nOpen a MASTER file"},
    {ID_FILE_CLOSE, "Close", "Close the active document"},
    {ID_FILE_PRINT, "&Print...\tCtrl+P", "Print the active document"},
    {ID_FILE_PRINT_PREVIEW, "Print Pre&view", "Display full pages\nPrint Preview"},
    {ID_FILE_PRINT_SETUP, "P&rint Setup...", "Change the printer and printing options"},
    {ID_APP_EXIT, "E&xit", "Quit the application; prompts to save documents"},
    {ID_VIEW_OPTIONS, "&Options...", "Change Viewing Options"},
    {ID_VIEW_SLIDESHOW, "S&lide Show...", "Start a Slide Show"},
    {ID_VIEW_TOOLBAR, "&Toolbar", "Show or hide the toolbar"},
    {ID_VIEW_STATUS_BAR, "&Status Bar", "Show or hide the status bar"},
    {ID_SELECT_NEXT, "&Next\t->", "Go to next chart\nGo to next chart"},
    {ID_SELECT_PREVIOUS, "&Previous\t<-", "Go to previous chart\nGo to previous chart"},
    {ID_SELECT_GOTO, "&Go To...", "Go To Specific Chart"},
    {ID_HELP_INDEX, "&Help Topics", "List Help topics"},
    {ID_APP_ABOUT, "&About Grafton...", "Discloses my dark secret\nAbout Grafton"},
    {ID_FILE_NEW, "&New", "Create a new document"},
    {ID_FILE_SAVE, "&Save", "Save the active document"},
    {ID_HELP, "&Help", "Display help for current task or command"},
    {ID_CONTEXT_HELP, "What's &This?", "Display help for clicked on buttons, menus and windows"},
};

}  // namespace

const CommandInfo* FindCommand(int id) {
    for (const CommandInfo& command : kCommands) {
        if (command.id == id) {
            return &command;
        }
    }
    return nullptr;
}
