#pragma once

#include <initializer_list>
#include <utility>

class QWidget;

// Dialog templates and their controls, with the identifiers the program has always used. Each
// dialog tags its controls (the objects named in its .ui file) with these numbers in the dynamic
// property "controlId", so a control can be found by its identifier.
enum DialogTemplate : int {
    IDD_ABOUTBOX = 100,
    IDD_VIEW_OPTIONS = 101,
    IDD_GOTO_CHART = 103,
    IDD_SLIDE_SHOW = 105,
};

enum ControlId : int {
    IDOK_BUTTON = 1,
    IDCANCEL_BUTTON = 2,
    // View Options
    IDC_SHOW_VOLUME = 103,
    IDC_SHOW_MA1 = 104,
    IDC_MA1_LENGTH = 105,
    IDC_MA1_LENGTH_LABEL = 106,
    IDC_DEFAULT = 107,
    IDC_BAR_SPACING = 109,
    IDC_BAR_SPACING_LABEL = 110,
    IDC_MA2_LENGTH = 115,
    IDC_MA2_LENGTH_LABEL = 116,
    IDC_SHOW_MA2 = 117,
    IDC_HIDE_BAD_DATA = 118,
    IDC_COLORS = 121,
    IDC_COLOR_LIST = 122,
    IDC_PALETTE_FIRST = 123,  // 123 to 130, palette indices 0 to 7
    // Go To Chart
    IDC_SYMBOL_LIST = 111,
    IDC_SORT_MASTER_ORDER = 112,
    IDC_SORT_SYMBOL = 113,
    IDC_SORT_NAME = 114,
    // Slide Show
    IDC_SECONDS = 118,
    IDC_SECONDS_LABEL = 119,
    IDC_ESCAPE_HINT = 120,
    IDC_SPACE_HINT = 121,
    // About box
    IDC_DESCRIPTION = 131,
    IDC_EMAIL_LINK = 1022,
    IDC_WEB_LINK = 1023,
};

// Tags the named children of `dialog` with their identifiers.
void TagControls(QWidget* dialog, std::initializer_list<std::pair<int, const char*>> controls);
// The child of `dialog` tagged with `id`, or null.
QWidget* FindControl(const QWidget* dialog, int id);
