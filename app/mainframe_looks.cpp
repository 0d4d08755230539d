// The main frame's commands for the chart's looks: View > Chart Style, View > Price Scale, Axis
// Labels and Grid, the toolbar's Style and Period drop-downs, and the minute periods offered for
// intraday data only.

#include <QActionGroup>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "app/graftondoc.h"
#include "app/mainframe.h"
#include "chart/bars.h"
#include "quotes/period_bars.h"
#include "res/command_ids.h"
#include "res/command_table.h"

// Each style and scale command gets a checkable action in an exclusive group of its own, so
// checking one unchecks the others of its group. This must run before AddLookMenus and
// SetLooksChecked, which look the actions up by id.
void CMainFrame::CreateLookActions() {
    for (CommandGroup group : {CommandGroup::kStyle, CommandGroup::kScale}) {
        auto* choices = new QActionGroup(this);
        for (const CommandInfo* command : CommandsOf(group)) {
            QAction* choice = CreateAction(command->id);
            choice->setCheckable(true);
            choices->addAction(choice);
        }
    }
    // The checks shown until SetLooksChecked is given a chart's looks.
    Action(ID_VIEW_STYLE_HLC)->setChecked(true);
    Action(ID_VIEW_SCALE_LINEAR)->setChecked(true);
    CreateAction(ID_VIEW_AXIS_LABELS)->setCheckable(true);
    CreateAction(ID_VIEW_GRID)->setCheckable(true);
}

// The submenus are kept in m_styleMenu and m_scaleMenu because the toolbar's drop-down and the
// chart's right-button menu show the same menu objects, so their checks stay in step.
void CMainFrame::AddLookMenus(QMenu* viewMenu) {
    m_styleMenu = viewMenu->addMenu(QStringLiteral("Chart St&yle"));
    for (const CommandInfo* command : CommandsOf(CommandGroup::kStyle)) {
        m_styleMenu->addAction(Action(command->id));
    }
    m_scaleMenu = viewMenu->addMenu(QStringLiteral("Price Scal&e"));
    for (const CommandInfo* command : CommandsOf(CommandGroup::kScale)) {
        m_scaleMenu->addAction(Action(command->id));
    }
    viewMenu->addAction(Action(ID_VIEW_AXIS_LABELS));
    viewMenu->addAction(Action(ID_VIEW_GRID));
}

// Must run after AddLookMenus and after m_periodMenu is made, since each button takes one of those
// menus.
void CMainFrame::AddLookToolBar(QToolBar* toolBar) {
    toolBar->addSeparator();
    const struct {
        const char* text;
        const char* name;
        QMenu* menu;
        const char* help;
    } dropDowns[] = {{"Style", "styleDropDown", m_styleMenu,
                      "Chooses how the bars are drawn: high-low bars, OHLC bars, candlesticks, "
                      "hollow candles, Heikin-Ashi candles or a line."},
                     {"Period", "periodDropDown", m_periodMenu,
                      "Chooses the period of a bar: as stored, a day, a week, a month, a "
                      "quarter, a year, or 5 to 60 minutes of intraday records."}};
    for (const auto& dropDown : dropDowns) {
        auto* button = new QToolButton(toolBar);
        button->setObjectName(QLatin1String(dropDown.name));
        button->setText(QLatin1String(dropDown.text));
        button->setToolTip(QLatin1String(dropDown.text));
        button->setWhatsThis(QLatin1String(dropDown.help));
        button->setMenu(dropDown.menu);
        // The button has no action of its own: a click opens the menu at once.
        button->setPopupMode(QToolButton::InstantPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        toolBar->addWidget(button);
    }
}

// Only the item whose value matches is checked, and its group unchecks the former choice; a value
// with no matching item leaves the old check standing.
void CMainFrame::SetLooksChecked(const ChartLooks& looks) {
    for (const CommandInfo* command : CommandsOf(CommandGroup::kStyle)) {
        if (command->value == static_cast<int>(looks.style)) {
            Action(command->id)->setChecked(true);
        }
    }
    for (const CommandInfo* command : CommandsOf(CommandGroup::kScale)) {
        if (command->value == static_cast<int>(looks.scale)) {
            Action(command->id)->setChecked(true);
        }
    }
    Action(ID_VIEW_AXIS_LABELS)->setChecked(looks.axisLabels);
    Action(ID_VIEW_GRID)->setChecked(looks.grid);
}

// For example, with daily records shown (not intraday) each minute period is disabled unless it is
// the checked one, so the current choice stays enabled; periods without minutes are never touched
// here.
void CMainFrame::UpdateLookCommands() {
    // The minute periods need intraday records.
    const ShownBars* shown = m_document.Bars().Shown();
    const bool intraday = shown != nullptr && shown->intraday;
    for (const CommandInfo* command : CommandsOf(CommandGroup::kPeriod)) {
        if (PeriodMinutes(static_cast<BarPeriod>(command->value)) > 0) {
            QAction* period = Action(command->id);
            period->setEnabled(intraday || period->isChecked());
        }
    }
}

// The submenus are the frame's own, shared with the menu bar, so their checks match the View
// menu's.
void CMainFrame::AddChartCommands(QMenu& menu) const {
    menu.addMenu(m_periodMenu);
    menu.addMenu(m_styleMenu);
    menu.addMenu(m_scaleMenu);
    menu.addAction(Action(ID_VIEW_CROSSHAIR));
    menu.addAction(Action(ID_VIEW_AXIS_LABELS));
    menu.addMenu(m_compareMenu);
    menu.addSeparator();
    menu.addAction(Action(ID_FILE_EXPORT_CHART));
    menu.addAction(Action(ID_EDIT_COPY));
}
