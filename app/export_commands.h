#pragma once

#include <QImage>
#include <QString>
#include <string>

#include "export/chart_data_csv.h"

class CBars;
class CGraftonView;
class Notifier;
class QWidget;
class SettingsStore;

// File > Export Chart..., File > Export Data... and Edit > Copy: the chart as the view shows it as
// a file or on the clipboard, and the bars of the period on show as CSV: the whole history at
// that period (as --dump --period prints it) or only the bars in view. The folder of the last
// export and the last picture format are kept in the settings.
class ExportCommands {
public:
    ExportCommands(CGraftonView& view, const CBars& bars, SettingsStore& settings,
                   Notifier& notifier, QWidget* parent)
        : m_view(view),
          m_bars(bars),
          m_settings(settings),
          m_notifier(notifier),
          m_parent(parent) {}

    // Ask for a file name, then export; a cancelled dialog does nothing.
    void OnExportChart();
    void OnExportData();
    // The chart on the clipboard as a picture.
    void OnEditCopy();

    // The exports themselves: false after the user has been told what could not be written. A
    // chart's format comes from the file name's extension.
    bool ExportChartTo(const QString& path);
    using DataRows = ChartDataRows;
    bool ExportDataTo(const QString& path, DataRows rows = DataRows::kWholeHistory);
    // The CSV Export Data writes; empty when the history cannot be read (`problem` says why).
    std::string DataCsv(DataRows rows, std::string& problem);
    // The chart as the view shows it, at the view's size.
    QImage ChartImage();

private:
    // The name a save dialog proposes: the security's symbol in the last folder.
    QString ProposedPath(const QString& extension) const;
    void RememberFolder(const QString& path);
    // Tells the user why a file could not be written ("cannot write X: reason").
    void ReportFailure(const QString& error);

    CGraftonView& m_view;
    const CBars& m_bars;
    SettingsStore& m_settings;
    Notifier& m_notifier;
    QWidget* m_parent;
};
