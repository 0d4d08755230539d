/*
 * Implements the chart and data exports. The two save dialogs propose a file named after the
 * symbol in the last export folder, then pass the chosen path to ExportChartTo or ExportDataTo.
 * These write the file and, on success, store the folder and, for pictures, the format in the
 * export section of the settings. Picture filters, the proposed extension and the format read back
 * from a path all come from the same format table, so they agree. Errors reach the user through
 * the notifier; the callers only get a bool.
 */
#include "app/export_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <optional>
#include <vector>

#include "chart/bars.h"
#include "export/chart_export.h"
#include "paint/chart_painting.h"
#include "platform/notifier.h"
#include "platform/safe_file.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "quotes/text_encoding.h"
#include "view/graftonview.h"

namespace {

// One name filter of the picture save dialog, paired with the format it selects.
struct PictureFilter {
    QString filter;
    ChartFormat format;
};

// The formats Export Chart offers, in the order of its list: "JPEG picture (*.jpg *.jpeg)".
std::vector<PictureFilter> PictureFilters() {
    std::vector<PictureFilter> filters;
    for (const ChartFormatWords& row : ChartFormatTable()) {
        // Table rows without picture filter text are formats that are not offered as pictures.
        if (*row.pictureFilter == '\0') {
            continue;
        }
        // The row's word gives the first pattern; a non-empty second word adds another pattern
        // before the closing parenthesis.
        QString filter =
            QLatin1String(row.pictureFilter) + QStringLiteral(" (*.") + QLatin1String(row.word);
        if (*row.otherWord != '\0') {
            filter += QStringLiteral(" *.") + QLatin1String(row.otherWord);
        }
        filters.push_back({filter + QLatin1Char(')'), row.value});
    }
    return filters;
}

// The settings section under which the folder and the format of the last export are kept.
QString Section() {
    return QLatin1String(SettingsKeys::kExport);
}

}  // namespace

QString ExportCommands::ProposedPath(const QString& extension) const {
    QString folder =
        m_settings.GetString(Section(), QLatin1String(SettingsKeys::kExportFolder), QString());
    // A stored folder that no longer exists falls back to the home folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QDir::homePath();
    }
    // The series on show may outlive its row (a table re-read or a directory that failed to
    // open): then the proposal has no symbol.
    const char* symbol = m_bars.GetSymbol(m_bars.GetCurrentIndex());
    QString name =
        symbol != nullptr ? QString::fromStdString(Windows1252ToUtf8(symbol)) : QString();
    // Every character but letters, digits, '.' and '-' becomes '_', so "BRK B" gives "BRK_B", and
    // a '/' in a symbol cannot point into another folder.
    for (QChar& c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('-')) {
            c = QLatin1Char('_');
        }
    }
    // A null symbol, or one that becomes empty, is proposed as "chart".
    if (name.isEmpty()) {
        name = QStringLiteral("chart");
    }
    return QDir(folder).filePath(name + QLatin1Char('.') + extension);
}

void ExportCommands::RememberFolder(const QString& path) {
    // Only the absolute folder of the written file is kept, not its name.
    m_settings.SetString(Section(), QLatin1String(SettingsKeys::kExportFolder),
                         QFileInfo(path).absolutePath());
}

void ExportCommands::ReportFailure(const QString& error) {
    QString detail = error;
    if (!detail.isEmpty()) {
        detail[0] = detail[0].toUpper();  // "Cannot write /x/a.csv: No space left on device"
    }
    // The fixed title goes with the error text as the detail.
    m_notifier.ShowDetailedMessage("Export failed", MessageIcon::kError, detail.toStdString());
}

void ExportCommands::OnExportChart() {
    if (!m_bars.IsSeriesLoaded()) {
        return;
    }
    const std::vector<PictureFilter> pictureFilters = PictureFilters();
    QStringList filters;
    for (const PictureFilter& filter : pictureFilters) {
        filters << filter.filter;
    }
    const QString lastFormat =
        m_settings.GetString(Section(), QLatin1String(SettingsKeys::kExportFormat), QString());
    // A missing or unknown stored format falls back to PNG, which also picks the proposed
    // extension.
    const ChartFormat format = ChartFormatNamed(lastFormat).value_or(ChartFormat::kPng);
    QFileDialog dialog(m_parent, QStringLiteral("Export Chart"),
                       ProposedPath(ChartFormatExtension(format)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Preselects the filter of that format, matching the extension already in the proposed name.
    for (const PictureFilter& filter : pictureFilters) {
        if (filter.format == format) {
            dialog.selectNameFilter(filter.filter);
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    QString path = dialog.selectedFiles().front();
    // A name without an extension gets the chosen filter's; one with an extension of no format
    // is refused below.
    if (QFileInfo(path).suffix().isEmpty()) {
        for (const PictureFilter& filter : pictureFilters) {
            if (dialog.selectedNameFilter() == filter.filter) {
                path += QLatin1Char('.') + ChartFormatExtension(filter.format);
            }
        }
    }
    // The result is not needed here; ExportChartTo has already told the user of any failure.
    ExportChartTo(path);
}

bool ExportCommands::ExportChartTo(const QString& path) {
    // The format comes from the path alone, whatever filter the dialog showed.
    const std::optional<ChartFormat> format = ChartFormatOfPath(path);
    if (!format) {
        m_notifier.ShowDetailedMessage(
            "Export failed", MessageIcon::kError,
            ChartNameRefusal(QDir::toNativeSeparators(path)).toStdString());
        return false;
    }
    QString error;
    // The picture is painted at the view's size by the view's own painting, with the write mode
    // kReplaceWhenComplete; any reason for failure comes back in `error`.
    const bool written = WriteChartFile(
        path, *format, m_view.size(),
        [this](QPainter& painter, QSize target) { m_view.PaintShownChart(painter, target); },
        ChartFileWrite::kReplaceWhenComplete, &error);
    if (!written) {
        ReportFailure(error);
        return false;
    }
    RememberFolder(path);
    // The extension stands for the format; OnExportChart reads it back through ChartFormatNamed.
    m_settings.SetString(Section(), QLatin1String(SettingsKeys::kExportFormat),
                         ChartFormatExtension(*format));
    return true;
}

namespace {

// The filter texts double as the row choice: OnExportData compares the selected filter with
// kInViewFilter.
const QString kWholeHistoryFilter = QStringLiteral("CSV file, the whole history (*.csv)");
const QString kInViewFilter = QStringLiteral("CSV file, the bars in view (*.csv)");

}  // namespace

void ExportCommands::OnExportData() {
    if (!m_bars.IsSeriesLoaded()) {
        return;
    }
    QFileDialog dialog(m_parent, QStringLiteral("Export Data"),
                       ProposedPath(QStringLiteral("csv")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The file type chooses the rows: the whole history at the period on show, or what the chart
    // shows of it.
    dialog.setNameFilters({kWholeHistoryFilter, kInViewFilter, QStringLiteral("All files (*)")});
    // A name typed without a suffix gets ".csv".
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        // Every filter but the bars-in-view one, "All files" included, exports the whole history.
        ExportDataTo(dialog.selectedFiles().front(), dialog.selectedNameFilter() == kInViewFilter
                                                         ? DataRows::kInView
                                                         : DataRows::kWholeHistory);
    }
}

std::string ExportCommands::DataCsv(DataRows rows, std::string& problem) {
    // Both the layout size and the widget size reach the CSV builder, along with the navigator and
    // the view options.
    return ChartDataCsv(m_view.Navigator(), m_bars.GetViewOptions(), rows,
                        ChartSize(m_view.LayoutSize()), ChartSize(m_view.size()), problem);
}

bool ExportCommands::ExportDataTo(const QString& path, DataRows rows) {
    std::string problem;
    const std::string csv = DataCsv(rows, problem);
    // An empty CSV is the failure signal; `problem` carries the reason shown.
    if (csv.empty()) {
        m_notifier.ShowMessage(QStringLiteral("Cannot export the data of the chart.\n%1")
                                   .arg(QString::fromStdString(problem))
                                   .toStdString(),
                               MessageIcon::kError);
        return false;
    }
    QString error;
    // The notifier is used only on failure; RememberFolder runs only after a successful write.
    if (!WriteFileSafely(path, QByteArray::fromStdString(csv), &error)) {
        ReportFailure(error);
        return false;
    }
    RememberFolder(path);
    return true;
}

QImage ExportCommands::ChartImage() {
    // The image is black before painting, so any part the painting leaves uncovered comes out
    // black.
    QImage image(m_view.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        m_view.PaintShownChart(painter, image.size());
    }
    return image;
}

void ExportCommands::OnEditCopy() {
    // Without a loaded series the clipboard is left as it is.
    if (m_bars.IsSeriesLoaded()) {
        QApplication::clipboard()->setImage(ChartImage());
    }
}
